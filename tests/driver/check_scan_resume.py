#!/usr/bin/env python3
"""A deep scan stopped half way, saved as a session, loaded and finished
recovers the same files as a scan run straight through.

For each image and each stopping sector: `scan` into one folder; `scan
--stop-after N --save SESSION`, then `resume SESSION` into another. The two
folders must hold the same files (relative path and SHA-256).

An image followed by `--partition N` is a disk: its N-th volume is
scanned, and the resume must find that volume from the session alone.
Resumed on another of its volumes, the session must be refused.

A copy of each session with one byte changed in its lost entries is
refused; with one byte changed in their names it is continued, with a
warning that names are damaged.

usage: check_scan_resume.py DRIVER WORK_FOLDER IMAGE [--partition N]...
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys

# Early in the volume, about where the lost folders lie, and past them.
STOP_AFTER = (1200, 5000, 12000)


def run(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")


def refused_elsewhere(driver, session, partition, work):
    """The session resumed on another volume of its disk: refused, saying why."""
    other = "2" if partition == "1" else "1"
    args = [driver, "resume", session, fresh(os.path.join(work, "elsewhere")), "--partition", other]
    done = subprocess.run(args, capture_output=True, text=True, timeout=600)
    if done.returncode == 0 or "another place" not in done.stderr:
        print(f"  resumed on volume {other}: exit {done.returncode}, {done.stderr.strip()!r}")
        return False
    return True


TRAILER_BYTES = 3_600_288
BLOCK_TABLE = 0x34
LOST_ENTRIES, LOST_NAMES = 1, 5


def changed_copy(session, block, copy):
    """The session with one byte changed in the middle of `block`; False
    when the block is too small to hold more than its framing."""
    with open(session, "rb") as source:
        data = bytearray(source.read())
    at = len(data) - TRAILER_BYTES + BLOCK_TABLE + 12 * block
    offset, _length, stored = struct.unpack_from("<III", data, at)
    if stored <= 16:
        return False
    data[offset + stored // 2] ^= 0x10
    with open(copy, "wb") as target:
        target.write(data)
    return True


def damage_is_told(driver, session, work):
    """A changed lost entry refuses the session; changed names warn."""
    told = True
    copy = os.path.join(work, "changed.ovs")
    for block, refused, words in ((LOST_ENTRIES, True, "damaged"), (LOST_NAMES, False, "names are damaged")):
        if not changed_copy(session, block, copy):
            continue
        args = [driver, "resume", copy, fresh(os.path.join(work, "changed"))]
        done = subprocess.run(args, capture_output=True, text=True, timeout=600)
        if (done.returncode != 0) != refused or words not in done.stderr:
            print(f"  block {block} changed: exit {done.returncode}, {done.stderr.strip()!r}")
            told = False
    return told


def images_of(words):
    """(image, partition or None) pairs of the command line."""
    images = []
    at = 0
    while at < len(words):
        if words[at] == "--partition" and images and at + 1 < len(words):
            images[-1] = (images[-1][0], words[at + 1])
            at += 2
            continue
        images.append((words[at], None))
        at += 1
    return images


def tree(folder):
    files = {}
    for root, _dirs, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as data:
                files[os.path.relpath(path, folder)] = hashlib.sha256(data.read()).hexdigest()
    return files


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    driver, work = sys.argv[1], sys.argv[2]
    failed = False
    for image, partition in images_of(sys.argv[3:]):
        where = ["--partition", partition] if partition else []
        name = os.path.basename(image) + (f".p{partition}" if partition else "")
        straight = fresh(os.path.join(work, name + ".straight"))
        run([driver, "scan", image, straight] + where)
        expected = tree(straight)
        for stop in STOP_AFTER:
            session = os.path.join(work, f"{name}.{stop}.ovs")
            if os.path.exists(session):
                os.remove(session)
            run([driver, "scan", image, fresh(os.path.join(work, "unused")), "--stop-after", str(stop), "--save", session]
                + where)
            resumed = fresh(os.path.join(work, f"{name}.{stop}.resumed"))
            run([driver, "resume", session, resumed])
            got = tree(resumed)
            differing = sorted(set(expected.items()) ^ set(got.items()))
            print(f"{name}, stopped after sector {stop}: {len(expected)} files, {len(differing)} differences")
            for path, digest in differing[:20]:
                print(f"  {path} {digest}")
            failed = failed or bool(differing) or not expected
            if partition and not refused_elsewhere(driver, session, partition, work):
                failed = True
            if not damage_is_told(driver, session, work):
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
