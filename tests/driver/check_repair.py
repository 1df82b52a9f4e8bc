#!/usr/bin/env python3
"""The partition repair and ".ovb" restore through the driver, on copies of
disks the tools made and then damaged.

Each case damages a copy, plans and writes the repair, and checks the result
with sfdisk --dump, fsstat and the driver's own recovery (the files the
fixture script booked come back byte-exact); outside the sectors the plan
names, the whole image must be unchanged. Restoring the automatic backup
must give back the damaged image byte for byte. Every hostile backup file
is refused with the image's hash unchanged and no undo file left; a file
made before backups carried a checksum is restored only when accepted as
such (--unchecked), and then still refused where a record would land on
what it does not restore.

A volume the table lists that mounts is never written into: a disk whose
NTFS volume was quick-formatted as exFAT, and one whose FAT32 volume holds
the image of a damaged NTFS volume as a file, keep every sector of the live
volume (also when the table's entries are gone and come back). A first EBR
damaged in one entry, its link intact, never costs a logical volume the
table still listed.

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


def flipped(data, at, bit):
    changed = bytearray(data)
    changed[at] ^= 1 << bit
    return bytes(changed)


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
        ("flipped_record_sector", flipped(valid, first + 1, 3)),
        ("flipped_record_count", flipped(valid, first + 8, 0)),
        ("flipped_data", flipped(valid, first + 12 + 300, 5)),
        ("flipped_checksum", flipped(valid, len(valid) - 8, 0)),
        ("checksum_cut", valid[:-24]),
        ("checksum_said_absent", patched(146, "<H", 0)),
    ]


def backed_up_copy(driver, images, work, name, fixture):
    """A copy of the fixture and the backup the driver makes of it (None when it made none)."""
    image = work / f"{name}.img"
    shutil.copyfile(images / f"{fixture}.img", image)
    backup = work / f"{name}-made.ovb"
    backup.unlink(missing_ok=True)
    return image, (backup if run(driver, "backup", image, backup)[0] == 0 else None)


def check_hostile(driver, images, work):
    failures = []
    image, valid = backed_up_copy(driver, images, work, "hostile", "search-boot-zeroed")
    if valid is None:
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


def logicals(driver, image):
    """The volumes the table lists behind sector 0's entries (the driver's own listing)."""
    _, listed = run(driver, "partitions", image)
    return sorted((v["start"], v["sectors"]) for v in listed)


def entries_zeroed(image):
    zero(image, 446, 64)


# name, fixture, damage, live volume (start, sectors) whose every sector must stay.
LIVE_CASES = [
    ("exfat_over_ntfs", "search-exfat-over-ntfs", None, (2048, 81920)),
    ("exfat_over_ntfs_entries_lost", "search-exfat-over-ntfs", entries_zeroed, (2048, 81920)),
    ("ntfs_image_in_fat32", "search-ntfs-in-file", None, (2048, 69632)),
    ("ntfs_image_in_fat32_entries_lost", "search-ntfs-in-file", entries_zeroed, (2048, 69632)),
]


def check_live(driver, images, work, name, fixture, damage, live):
    image = work / f"{name}.img"
    shutil.copyfile(images / f"{fixture}.img", image)
    if damage:
        damage(image)
    before = image.read_bytes()
    code, written = run(driver, "repair", image, "--write", "--backup", work / f"{name}.auto.ovb")
    after = image.read_bytes()
    start, count = live
    touched = sorted(s for s in changed_sectors(before, after) if start <= s < start + count)
    failures = []
    if touched:
        failures.append(f"{name}: the live volume at {start} was written at {touched[:10]} ({written})")
    if damage and sfdisk_rows(image) != [live]:
        failures.append(f"{name}: the table lists {sfdisk_rows(image)}, expected {[live]}")
    if not damage and (code == 0 or written[-1].get("result") != "nothing_to_do"):
        failures.append(f"{name}: an intact disk got a repair: {written}")
    remove_case(work, name)
    return failures


def remove_case(work, name):
    """The copies a case made: dozens of disk images would fill the scratch disk."""
    for made in work.glob(f"{name}.*"):
        made.unlink()


# The first EBR's first entry, damaged on copies of the partitioned disks.
EBR_DISKS = [("part-dos", 16384), ("part-ebr-loop", 2048), ("mbr-disk", 10240)]
EBR_DAMAGES = {
    "type_zeroed": lambda entry: entry[:4] + b"\0" + entry[5:],
    "start_zeroed": lambda entry: entry[:8] + b"\0" * 4 + entry[12:],
    "count_zeroed": lambda entry: entry[:12] + b"\0" * 4,
    "entry_zeroed": lambda entry: b"\0" * 16,
    "link_to_itself": lambda entry: b"\0" * 4 + b"\x05" + b"\0" * 11,
    "all_ones": lambda entry: b"\xff" * 16,
}


def check_ebr(driver, images, work, fixture, ebr, damage_name):
    name = f"{fixture}-{damage_name}"
    image = work / f"{name}.img"
    shutil.copyfile(images / f"{fixture}.img", image)
    with image.open("r+b") as disk:
        disk.seek(ebr * SECTOR + 446)
        entry = disk.read(16)
        disk.seek(ebr * SECTOR + 446)
        disk.write(EBR_DAMAGES[damage_name](entry))
    reachable = logicals(driver, image)
    damaged = image.read_bytes()
    backup = work / f"{name}.auto.ovb"
    code, written = run(driver, "repair", image, "--write", "--backup", backup)
    after = logicals(driver, image)
    failures = []
    lost = [volume for volume in reachable if volume not in after]
    if lost:
        failures.append(f"{name}: the repair lost {lost} ({written})")
    if code == 0:
        code, restored = run(driver, "restore", image, backup)
        if code != 0 or image.read_bytes() != damaged:
            failures.append(f"{name}: restoring the automatic backup gave another image ({restored})")
    elif written[-1].get("result") != "nothing_to_do":
        failures.append(f"{name}: the repair ended {written}")
    remove_case(work, name)
    return failures


def older_file(data):
    """A backup as the program wrote them before they carried a checksum."""
    data = bytearray(data[:-24])
    struct.pack_into("<H", data, 146, 0)
    return bytes(data)


def check_older_files(driver, images, work):
    """A file without a checksum: refused unless accepted, then held to what its records restore."""
    failures = []
    image, made = backed_up_copy(driver, images, work, "older", "search-ebr-lost")
    if made is None:
        return ["older: no backup to take apart"]
    before = sha(image)
    older = work / "older.ovb"
    older.write_bytes(older_file(made.read_bytes()))
    code, lines = run(driver, "restore", image, older)
    if code == 0 or lines[-1].get("result") != "not_confirmed" or sha(image) != before:
        failures.append(f"older: restored without being accepted: {lines}")
    code, lines = run(driver, "restore", image, older, "--unchecked")
    if code != 0 or sha(image) != before:
        failures.append(f"older: not restored once accepted: {lines}")
    # One bit of the MBR record's first sector: 0 -> 2048, the FAT16 volume's boot sector.
    moved = bytearray(older.read_bytes())
    moved[148 + 1] ^= 0x08
    older.write_bytes(bytes(moved))
    code, lines = run(driver, "restore", image, older, "--unchecked")
    if code == 0 or "do not fit" not in lines[-1].get("reason", "") or sha(image) != before:
        failures.append(f"older: the MBR moved onto a boot sector was not refused: {lines}")
    return failures


def main():
    driver, fixtures, images, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]), pathlib.Path(sys.argv[4])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    failures = []
    for case in CASES:
        failures += check_case(driver, fixtures, images, work, *case)
    failures += check_hostile(driver, images, work)
    failures += check_older_files(driver, images, work)
    for case in LIVE_CASES:
        failures += check_live(driver, images, work, *case)
    for fixture, ebr in EBR_DISKS:
        for damage in EBR_DAMAGES:
            failures += check_ebr(driver, images, work, fixture, ebr, damage)
    for failure in failures:
        print(failure)
    print(f"{len(CASES)} repairs, {len(hostile_files(bytes(1024)))} hostile backup files, an older backup file, "
          f"{len(LIVE_CASES)} disks with live volumes and {len(EBR_DISKS) * len(EBR_DAMAGES)} damaged first EBRs checked")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
