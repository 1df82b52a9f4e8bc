#!/usr/bin/env python3
"""The layer check fails on what it is there to see, on small trees made for
each case, and passes the same trees once the fault is gone."""
import os
import subprocess
import sys
import tempfile
import unittest

from script_check_case import ScriptCheckCase

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib", "check-layers")


def run_check(files):
    """Writes {path: text} into a fresh tree and runs the check over it."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayersTest(ScriptCheckCase):
    run_check = staticmethod(run_check)

    def test_an_include_of_a_higher_layer_fails(self):
        self.assert_fails({"disk/mount.cpp": '#include "filesystems/fat/fat_boot.h"\n'},
                          "disk/mount.cpp:1", "disk includes filesystems")
        self.assert_passes({"filesystems/fat/fat_boot.cpp": '#include "disk/mount.h"\n'})

    def test_carving_lies_below_scan(self):
        self.assert_fails({"carving/engine/scanner.h": '#include "scan/deep/deep_scan.h"\n'},
                          "carving includes scan")
        self.assert_passes({"scan/deep/deep_scan.h": '#include "carving/reader/carve_read_watch.h"\n'})

    def test_two_folders_of_a_layer_that_include_each_other_fail(self):
        circle = {
            "filesystems/readers/table.cpp": '#include "filesystems/fat/fat_file_system.h"\n',
            "filesystems/fat/fat_file_system.h": '#include "filesystems/readers/file_system.h"\n',
        }
        self.assert_fails(circle, "filesystems/fat <-> filesystems/readers",
                          "filesystems/readers/table.cpp:1 includes filesystems/fat/fat_file_system.h")
        del circle["filesystems/readers/table.cpp"]
        self.assert_passes(circle)

    def test_a_circle_through_three_folders_and_a_win32_part_fails(self):
        self.assert_fails({
            "app/config/win32/dialog.cpp": '#include "app/language/texts.h"\n',
            "app/language/texts.cpp": '#include "app/layout/fonts.h"\n',
            "app/layout/fonts.cpp": '#include "app/config/ini_file.h"\n',
        }, "app/config <-> app/language <-> app/layout")

    def test_a_folder_may_include_itself_and_the_files_of_its_layer_root(self):
        self.assert_passes({
            "scan/deep/deep_scan.cpp": '#include "scan/deep/run_reader.h"\n#include "scan/exploration.h"\n',
            "scan/mft_pass.cpp": '#include "scan/exploration.h"\n',
        })

    def test_a_separated_win32_part_may_sit_above_another_folder(self):
        self.assert_passes({
            "app/search/search_walk.cpp": '#include "app/explorer/folder_listing.h"\n',
            "app/explorer/win32/explorer_search.h": '#include "app/search/search_engine.h"\n',
        })
        self.assert_fails({
            "app/search/search_walk.cpp": '#include "app/explorer/folder_listing.h"\n',
            "app/explorer/cell_texts.cpp": '#include "app/search/search_engine.h"\n',
        }, "app/explorer <-> app/search")

    def test_a_kind_named_above_the_file_systems_fails(self):
        self.assert_fails({"app/explorer/open_row.cpp": "if (volume.fsKind == FsKind::ntfs) {}\n"},
                          "app/explorer/open_row.cpp:1: names FsKind")


    def test_a_branch_on_one_file_systems_kind_outside_its_folder_fails(self):
        self.assert_fails({"disk/mount.cpp": "if (kind == FsKind::ntfs) events.setDuplicateBlocking(true);\n"},
                          "disk/mount.cpp:1: branches on FsKind::ntfs")
        self.assert_fails({"filesystems/listing_shared/chains.cpp": "if (!isFatChainKind(kind)) return;\n"},
                          "branches on isFatChainKind")
        # Its own folder is the one that holds its <folder>_file_system.h.
        self.assert_fails({"filesystems/fat/fat_volume_open.cpp": "if (kind == FsKind::fat32) {}\n"},
                          "filesystems/fat/fat_volume_open.cpp:1")
        self.assert_passes({
            "disk/mount.cpp": "FsKind kind = FsKind::detect;\nif (kind == FsKind::none) kind = FsKind::unrecognised;\n",
            "disk/fs_kind.h": "constexpr bool isFatChainKind(FsKind kind) { return kind == FsKind::fat12; }\n",
            "filesystems/fat/fat_file_system.h": "class FatFileSystem;\n",
            "filesystems/fat/fat_volume_open.cpp": "if (kind == FsKind::fat32) {}\n",
        })


if __name__ == "__main__":
    unittest.main()
