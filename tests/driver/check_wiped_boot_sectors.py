#!/usr/bin/env python3
"""Volumes whose first sector was zeroed mount from their backups.

For each fixture volume made by the tools (FAT32 by mkfs.fat and mtools,
exFAT by mkfs.exfat, NTFS by mkntfs), a copy whose first sector is zeros
must mount as the same file system from its backup boot sector (FAT32 at
sector 6, exFAT's backup boot region at 12, NTFS the partition's last
sector), list what the intact volume lists, and recover every file the
intact volume recovers byte-exact. Each is mounted as a partition of the
image's size, as the program mounts a row of its lists: an image alone says
nothing about where a partition ends.

usage: check_wiped_boot_sectors.py DRIVER WORK_FOLDER IMAGE...
"""
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys


def driver_lines(driver, *arguments):
    run = subprocess.run([driver, *arguments], capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        raise RuntimeError(f"driver {' '.join(arguments)} failed ({run.returncode}): {run.stderr.strip()}")
    return [json.loads(line) for line in run.stdout.splitlines()]


def first_sector_zeroed(image, work):
    copy = work / ("first-sector-zeroed-" + image.name)
    shutil.copyfile(image, copy)
    with open(copy, "r+b") as volume:
        volume.write(bytes(512))
    return copy


def recovered_files(lines):
    """path -> SHA-256 of the output of every file recovered whole; NTFS's
    $Boot holds the zeroed sector itself and is left out."""
    files = {}
    for line in lines[1:]:
        if line["path"].endswith("/$Boot"):
            continue
        if line.get("recovered") and "output" in line and os.path.isfile(line["output"]):
            files[line["path"]] = hashlib.sha256(pathlib.Path(line["output"]).read_bytes()).hexdigest()
    return files


def check(driver, work, image):
    problems = []
    wiped = first_sector_zeroed(image, work)
    place = ["--start", "0", "--sectors", str(image.stat().st_size // 512)]
    intact_list = driver_lines(driver, "list", str(image), *place)
    wiped_list = driver_lines(driver, "list", str(wiped), *place)
    kind = intact_list[0].get("volume")
    if wiped_list[0].get("volume") != kind or not wiped_list[0].get("listed"):
        problems.append(f"{image.name}: zeroed first sector mounted as {wiped_list[0]}, intact as {intact_list[0]}")
        return problems
    if wiped_list[1:] != intact_list[1:]:
        problems.append(f"{image.name}: the zeroed copy lists {len(wiped_list) - 1} entries, the intact one "
                        f"{len(intact_list) - 1}")
    outputs = {}
    for name, source in (("intact", image), ("zeroed", wiped)):
        folder = work / f"{image.stem}-{name}"
        shutil.rmtree(folder, ignore_errors=True)
        outputs[name] = recovered_files(driver_lines(driver, "recover", str(source), str(folder), *place))
    if not outputs["intact"]:
        problems.append(f"{image.name}: the intact volume gave no file back: the check proves nothing")
    missing = sorted(path for path, digest in outputs["intact"].items() if outputs["zeroed"].get(path) != digest)
    if missing:
        problems.append(f"{image.name}: {len(missing)} files not recovered byte-exact from the zeroed copy, "
                        f"first {missing[:3]}")
    return problems


def main():
    driver, work, images = sys.argv[1], pathlib.Path(sys.argv[2]), [pathlib.Path(p) for p in sys.argv[3:]]
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    problems = []
    for image in images:
        problems += check(driver, work, image)
    for problem in problems:
        print(problem)
    print(f"{len(images)} volumes with their first sector zeroed")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
