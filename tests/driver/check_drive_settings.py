#!/usr/bin/env python3
"""End-to-end check of the drive settings through the test driver.

A FAT32 volume whose boot sector and every backup of it are zeroed names no
file system; mounted as the kind and cluster size the user names, it lists
exactly what the intact volume lists. A deep scan with carving by content
switched off finds no carved files, where the same scan with it on does.

usage: check_drive_settings.py DRIVER WORK_FOLDER FAT32_IMAGE REFORMATTED_IMAGE
"""
import json
import os
import shutil
import subprocess
import sys

BOOT_SECTOR_AND_BACKUPS = (0, 2, 6, 12)


def driver_lines(driver, *arguments):
    run = subprocess.run([driver, *arguments], capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        raise RuntimeError(f"driver {' '.join(arguments)} failed ({run.returncode}): {run.stderr.strip()}")
    return [json.loads(line) for line in run.stdout.splitlines()]


def wiped_copy(image, work):
    copy = os.path.join(work, "wiped-" + os.path.basename(image))
    shutil.copyfile(image, copy)
    with open(copy, "r+b") as volume:
        for sector in BOOT_SECTOR_AND_BACKUPS:
            volume.seek(sector * 512)
            volume.write(bytes(512))
    return copy


def carved(lines):
    return [item for item in lines if item.get("path", "").startswith("/RAW files/")]


def check(driver, work, fat32, reformatted):
    problems = []
    intact = driver_lines(driver, "list", fat32)
    wiped = wiped_copy(fat32, work)
    try:
        driver_lines(driver, "list", wiped)
        problems.append("the wiped volume was listed without the user naming its kind")
    except RuntimeError:
        pass
    named = driver_lines(driver, "list", wiped, "--as", "fat32", "--cluster-bytes", "512")
    if named[0].get("volume") != "fat32" or not named[0].get("listed"):
        problems.append(f"the wiped volume named FAT32 mounted as {named[0]}")
    if named[1:] != intact[1:]:
        problems.append(f"the named volume lists {len(named) - 1} entries, the intact one {len(intact) - 1}")

    with_carving = driver_lines(driver, "scan", reformatted, os.path.join(work, "with-carving"))
    without = driver_lines(driver, "scan", reformatted, os.path.join(work, "without-carving"), "--no-raw")
    if not carved(with_carving):
        problems.append("the scan with carving found no carved files: the check proves nothing")
    if carved(without):
        problems.append(f"the scan without carving found {len(carved(without))} carved files")
    return problems


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    driver, work, fat32, reformatted = sys.argv[1:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    problems = check(driver, work, fat32, reformatted)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
