#!/usr/bin/env python3
"""The partition repair and ".ovb" restore through the driver, on copies of
disks the tools made and then damaged.

Each case damages a copy, plans and writes the repair, and checks the result
with sfdisk --dump, fsstat and the driver's own recovery (the files the
fixture script booked come back byte-exact); outside the sectors the plan
names, the whole image must be unchanged. Restoring the automatic backup
must give back the damaged image byte for byte. Every hostile backup file
is refused with the image's hash unchanged and no undo file left.

usage: check_repair.py <driver> <fixture folder> <image folder> <work folder>
"""
import csv
import hashlib
import json
import pathlib
import shutil
import struct
import subprocess
import sys

SECTOR = 512
FS_NAMES = {"fat32": "FAT32", "ntfs": "NTFS", "exfat": "exFAT", "fat16": "FAT16"}


def run(driver, *arguments):
    done = subprocess.run([driver, *map(str, arguments)], capture_output=True, text=True, timeout=120)
    lines = [json.loads(line) for line in done.stdout.splitlines() if line.strip()]
    return done.returncode, lines


def sha(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def zero(image, offset, count):
    with image.open("r+b") as disk:
        disk.seek(offset)
        disk.write(bytes(count))


def tsv(path):
    with path.open() as rows:
        return list(csv.DictReader(rows, delimiter="\t"))


def sfdisk_rows(image):
    dump = subprocess.run(["sfdisk", "--dump", str(image)], capture_output=True, text=True).stdout
    rows = []
    for line in dump.splitlines():
        if "start=" in line:
            fields = dict(part.strip().split("=") for part in line.split(":", 1)[1].split(","))
            if fields["type"] not in ("5", "f", "85"):  # the extended container holds volumes, is none
                rows.append((int(fields["start"]), int(fields["size"])))
    rows.sort()
    return rows


def changed_sectors(before, after):
    return {i // SECTOR for i in range(0, len(before), SECTOR) if before[i:i + SECTOR] != after[i:i + SECTOR]}


def planned_sectors(plan):
    sectors = set()
    for line in plan:
        if "write" in line:
            sectors.update(range(line["sector"], line["sector"] + line["sectors"]))
    return sectors


# name, fixture, damage: (byte offset, count) zeroed on the copy.
CASES = [
    ("entries_and_boot_sectors_lost", "search-boot-zeroed", [(446, 64)]),
    ("entries_lost", "search-mbr-zeroed", []),
    ("gpt_wiped", "search-gpt-wiped", []),
    ("boot_sectors_lost", "search-boot-zeroed", []),
    ("ebr_lost", "search-ebr-lost", []),
]


def check_case(driver, fixtures, images, work, name, fixture, damage):
    failures = []
    image = work / f"{name}.img"
    shutil.copyfile(images / f"{fixture}.img", image)
    for offset, count in damage:
        zero(image, offset, count)
    damaged = image.read_bytes()
    _, plan = run(driver, "repair", image, "--plan")
    if sha(image) != hashlib.sha256(damaged).hexdigest():
        failures.append(f"{name}: --plan changed the image")
    backup = work / f"{name}.auto.ovb"
    code, written = run(driver, "repair", image, "--write", "--backup", backup)
    if code != 0 or written[-1].get("result") != "done":
        return failures + [f"{name}: repair --write ended {written}"]
    repaired = image.read_bytes()
    outside = changed_sectors(damaged, repaired) - planned_sectors(plan)
    if outside:
        failures.append(f"{name}: sectors outside the plan changed: {sorted(outside)[:10]}")

    made = tsv(fixtures / f"{fixture}.search.tsv")
    expected = sorted((int(row["start_sector"]), int(row["sector_count"])) for row in made)
    if sfdisk_rows(image) != expected:
        failures.append(f"{name}: sfdisk --dump lists {sfdisk_rows(image)}, expected {expected}")
    for row in made:
        stat = subprocess.run(["fsstat", "-o", row["start_sector"], str(image)], capture_output=True, text=True).stdout
        if f"File System Type: {FS_NAMES[row['fs']]}".lower() not in stat.lower():
            failures.append(f"{name}: fsstat finds no {row['fs']} at {row['start_sector']}")
    failures += check_files(driver, fixtures, work, name, fixture, image)

    # The automatic backup undoes the repair exactly.
    code, restored = run(driver, "restore", image, backup)
    if code != 0 or image.read_bytes() != damaged:
        failures.append(f"{name}: restoring the automatic backup gave another image ({restored})")
    return failures


def check_files(driver, fixtures, work, name, fixture, image):
    booked = fixtures / f"{fixture}.files.tsv"
    if not booked.exists():
        return []
    failures = []
    _, partitions = run(driver, "partitions", image)
    number = {volume["start"]: volume["partition"] for volume in partitions}
    for row in tsv(booked):
        start = int(row["start_sector"])
        folder = work / f"{name}-p{start}"
        shutil.rmtree(folder, ignore_errors=True)
        if start not in number:
            failures.append(f"{name}: the repaired table has no partition at {start}")
            continue
        run(driver, "recover", image, folder, "--partition", number[start])
        saved = folder / row["path"].lstrip("/")
        if not saved.exists() or sha(saved) != row["sha256"]:
            failures.append(f"{name}: {row['path']} at {start} not recovered byte-exact")
    return failures


def hostile_files(valid):
    """(name, bytes) of backup files that a restore must refuse."""
    count = struct.unpack_from("<I", valid, 140)[0]
    first = 148

    def patched(offset, fmt, value):
        data = bytearray(valid)
        struct.pack_into(fmt, data, offset, value)
        return bytes(data)

    return [
        ("too_short", valid[:100]),
        ("other_magic", b"XXXX" + valid[4:]),
        ("no_records", patched(140, "<I", 0)),
        ("huge_record_count", patched(140, "<I", 0xFFFFFFFF)),
        ("one_record_more", patched(140, "<I", count + 1)),
        ("cut_short", valid[:-1]),
        ("trailing_bytes", valid + b"\0"),
        ("other_sector_size", patched(144, "<I", 4096)),
        ("other_disk_size", patched(4, "<Q", struct.unpack_from("<Q", valid, 4)[0] + 1)),
        ("other_disk_name", valid[:12] + "Z".encode("utf-16-le") + valid[14:]),
        ("record_outside_disk", patched(first, "<Q", 1 << 40)),
        ("record_too_large", patched(first + 8, "<I", 17)),
        ("empty_record", patched(first + 8, "<I", 0)),
    ]


def check_hostile(driver, images, work):
    failures = []
    image = work / "hostile.img"
    shutil.copyfile(images / "search-boot-zeroed.img", image)
    valid = work / "hostile-valid.ovb"
    valid.unlink(missing_ok=True)
    code, _ = run(driver, "backup", image, valid)
    if code != 0:
        return ["hostile: no backup to damage"]
    before = sha(image)
    # A backup never lands on the disk it protects.
    code, lines = run(driver, "backup", image, image)
    if code == 0 or lines[-1].get("result") != "backup_on_changed_disk" or sha(image) != before:
        failures.append(f"hostile: a backup onto the image itself was not refused: {lines}")
    for name, data in hostile_files(valid.read_bytes()):
        file = work / f"hostile-{name}.ovb"
        file.write_bytes(data)
        code, lines = run(driver, "restore", image, file)
        undo = list(work.glob(f"hostile-{name}.ovb.undo-*"))
        if code == 0 or sha(image) != before or undo or lines[-1].get("result") not in ("refused_file", "backup_unreadable"):
            failures.append(f"hostile {name}: {lines}, image {'unchanged' if sha(image) == before else 'CHANGED'}")
    return failures


def main():
    driver, fixtures, images, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]), pathlib.Path(sys.argv[4])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    failures = []
    for case in CASES:
        failures += check_case(driver, fixtures, images, work, *case)
    failures += check_hostile(driver, images, work)
    for failure in failures:
        print(failure)
    print(f"{len(CASES)} repairs and {len(hostile_files(bytes(200)))} hostile backup files checked")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
