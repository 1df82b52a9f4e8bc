#!/usr/bin/env python3
"""The driver's partition commands against the fixture disks' partition lists.

For every disk with a <name>.partitions.tsv (written by the tools that made
the disk): `orvicel-driver partitions` must list each partition that holds a
volume with the start and size the tools gave (a disk whose table was wiped
through --search, a 4,096-byte-sector disk with --sector-bytes 4096), and
`list --partition N` must mount the N-th of them as the file system it lists.

usage: check_partitions.py <driver> <fixture folder> <image folder>
"""
import csv
import json
import pathlib
import subprocess
import sys

MOUNTABLE = {"FAT12": "fat12", "FAT16": "fat16", "FAT32": "fat32", "EXFAT": "exfat", "NTFS": "ntfs"}


def driver_lines(driver, *arguments):
    done = subprocess.run([driver, *arguments], capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(arguments)}: exit {done.returncode}: {done.stderr.strip()}")
    return [json.loads(line) for line in done.stdout.splitlines() if line.strip()]


def check_disk(driver, listing, image):
    name = listing.name.removesuffix(".partitions.tsv")
    options = []
    if name.endswith("-4k"):
        options += ["--sector-bytes", "4096"]
    with listing.open() as rows:
        expected = [(int(row["start_sector"]), int(row["sector_count"]))
                    for row in csv.DictReader(rows, delimiter="\t") if row["fs"] != "-"]
    search = ["--search"] if "wiped" in name else []
    found = driver_lines(driver, "partitions", str(image), *options, *search)
    failures = []
    if [(volume["start"], volume["sectors"]) for volume in found] != expected:
        failures.append(f"{name}: partitions {[(v['start'], v['sectors']) for v in found]}, expected {expected}")
    if search:
        return failures, len(found)
    for volume in found:
        kind = MOUNTABLE.get(volume["fs"])
        if kind is None:
            continue
        head = driver_lines(driver, "list", str(image), "--partition", str(volume["partition"]), *options)[0]
        if head.get("volume") != kind or not head.get("mounted"):
            failures.append(f"{name}: --partition {volume['partition']} mounted {head}, expected {kind}")
    return failures, len(found)


def main():
    driver, fixtures, images = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    failures = []
    checked = 0
    for listing in sorted(fixtures.glob("*.partitions.tsv")):
        image = images / listing.name.replace(".partitions.tsv", ".img")
        disk_failures, volumes = check_disk(driver, listing, image)
        failures += disk_failures
        checked += volumes
    for failure in failures:
        print(failure)
    print(f"{checked} partitions of {len(list(fixtures.glob('*.partitions.tsv')))} disks checked")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
