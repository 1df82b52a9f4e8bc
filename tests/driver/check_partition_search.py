#!/usr/bin/env python3
"""The driver's partition search over the fixture disks the tools damaged.

For every disk with a <name>.search.tsv (tests/fixtures/make-search-disks.sh):
`orvicel-driver partitions <image> --deep` and `--fast` must list what the
file names (start, size, file system, damaged); a search stopped half way
and saved (`--stop-after --save`), then continued (`--resume`), must print
what the uninterrupted search prints; and for a disk with a
<name>.files.tsv, each found partition that holds files must mount where
the search placed it and give every file back byte-exact, also one whose
boot sector is gone, and the disk's table must list those volumes with
their file systems named. Each find's status says what it is to the
disk's table now, as the disk was made: "Ok" where the table still lists
it, "Lost" where the table lost it, "Overwritten" where another partition
took its place. A damaged session file is refused.

usage: check_partition_search.py <driver> <fixture folder> <image folder> <scratch folder>
"""
import csv
import hashlib
import json
import pathlib
import shutil
import struct
import subprocess
import sys

NAMES = {"fat16": "FAT16", "fat32": "FAT32", "exfat": "EXFAT", "ntfs": "NTFS", "ext4": "Ext",
         # a whole disk's volume found by its structures alone
         "fat16-whole": "FAT16(-)", "fat32-whole": "FAT32(-)", "exfat-whole": "EXFAT(-)"}


# What each disk's table still lists, by how make-search-disks.sh damaged
# it: (start, file system) -> status; a find not named here is "Lost".
STATUSES = {
    # The middle EBR zeroed: the primary and the first logical drive stay listed.
    "search-ebr-lost": {(2048, "FAT16"): "Ok", (20480, "FAT16"): "Ok"},
    # Only the boot sectors were zeroed: the table lists both.
    "search-boot-zeroed": {(2048, "FAT32"): "Ok", (71680, "NTFS"): "Ok"},
    "search-ntfs-bootless": {(2048, "NTFS"): "Ok", (30720, "NTFS"): "Ok"},
    # The new FAT32 partition is listed; the NTFS it was made over is not.
    "search-overwritten": {(2048, "FAT32"): "Ok", (2048, "NTFS"): "Overwritten"},
}


def driver_run(driver, *arguments):
    return subprocess.run([driver, *arguments], capture_output=True, text=True, timeout=300)


def driver_lines(driver, *arguments):
    done = driver_run(driver, *arguments)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(arguments)}: exit {done.returncode}: {done.stderr.strip()}")
    return [json.loads(line) for line in done.stdout.splitlines() if line.strip()]


def sha256_of(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


def expected_finds(table):
    with table.open() as rows:
        return sorted((int(r["start_sector"]), int(r["sector_count"]), NAMES[r["fs"]], r["damaged"] == "1")
                      for r in csv.DictReader(rows, delimiter="\t"))


def check_files(driver, name, image, options, found, files, scratch):
    failures = []
    with files.open() as rows:
        wanted = list(csv.DictReader(rows, delimiter="\t"))
    scale = 8 if "--sector-bytes" in options else 1
    for start in sorted({int(row["start_sector"]) for row in wanted}):
        # A sound find where one shares the start with a damaged one; a volume
        # found without its boot sectors is listed damaged and still gives its files.
        at_start = sorted((v for v in found if v["start"] == start), key=lambda v: v["damaged"])
        volume = at_start[0] if at_start else None
        if volume is None:
            failures.append(f"{name}: no partition found at {start} to recover from")
            continue
        out = scratch / f"{name}-{start}"
        shutil.rmtree(out, ignore_errors=True)
        lines = driver_lines(driver, "recover", str(image), str(out), "--start", str(start * scale),
                             "--sectors", str(volume["sectors"] * scale))
        if not lines or not lines[0].get("mounted"):
            failures.append(f"{name}: the {volume['fs']} found at {start} does not mount: {lines[:1]}")
            continue
        recovered = {e["path"]: e for e in lines[1:] if e.get("recovered")}
        for row in wanted:
            if int(row["start_sector"]) != start:
                continue
            entry = recovered.get(row["path"])
            if entry is None or sha256_of(entry["output"]) != row["sha256"]:
                failures.append(f"{name}: {row['path']} not recovered byte-exact from the partition at {start}")
    return failures


def check_disk(driver, table, images, scratch):
    name = table.name.removesuffix(".search.tsv")
    image = images / f"{name}.img"
    options = ["--sector-bytes", "4096"] if name.endswith("-4k") else []
    expected = expected_finds(table)
    failures = []
    for mode in ("--deep", "--fast"):
        found = driver_lines(driver, "partitions", str(image), mode, *options)
        listed = sorted((v["start"], v["sectors"], v["fs"], v["damaged"]) for v in found)
        if listed != expected:
            failures.append(f"{name} {mode}: found {listed}, expected {expected}")
        statuses = sorted((v["start"], v["fs"], v["status"]) for v in found)
        wanted = sorted((v["start"], v["fs"], STATUSES.get(name, {}).get((v["start"], v["fs"]), "Lost")) for v in found)
        if statuses != wanted:
            failures.append(f"{name} {mode}: statuses {statuses}, expected {wanted}")

    whole = driver_run(driver, "partitions", str(image), "--deep", *options).stdout
    session = scratch / f"{name}.ovsp"
    sectors = image.stat().st_size // (4096 if options else 512)
    saved = driver_run(driver, "partitions", str(image), "--deep", *options, "--stop-after", str(sectors // 2),
                       "--save", str(session))
    resumed = driver_run(driver, "partitions", "--resume", str(session), *options)
    if saved.returncode != 0 or resumed.returncode != 0 or resumed.stdout != whole:
        failures.append(f"{name}: continued from a session {resumed.stdout!r} ({saved.stderr}{resumed.stderr}), "
                        f"uninterrupted {whole!r}")

    files = table.with_name(f"{name}.files.tsv")
    if files.exists():
        found = driver_lines(driver, "partitions", str(image), "--deep", *options)
        failures += check_files(driver, name, image, options, found, files, scratch)
        # These disks keep their table: its listing names each volume whose
        # boot sector is gone by the backup, as the start window shows it.
        listed = sorted((v["start"], v["sectors"], v["fs"]) for v in driver_lines(driver, "partitions", str(image), *options))
        named = sorted((start, count, fs) for start, count, fs, _ in expected)
        if listed != named:
            failures.append(f"{name}: the table lists {listed}, expected {named}")
    return failures


HEADER_BYTES, RECORD_BYTES = 35539, 1715


def changed_sessions(valid):
    """(name, bytes): a session whose first find was changed in its start, size or file system."""
    def at(offset, fmt, change):
        data = bytearray(valid)
        value = struct.unpack_from(fmt, data, HEADER_BYTES + offset)[0]
        struct.pack_into(fmt, data, HEADER_BYTES + offset, change(value))
        return bytes(data)

    renamed = bytearray(valid)
    renamed[HEADER_BYTES + 33:HEADER_BYTES + 33 + 10] = "EXFAT".encode("utf-16-le")
    return [("start_moved", at(4, "<Q", lambda v: v + 1)),
            ("start_flipped", at(4, "<Q", lambda v: v ^ 0x400)),
            ("count_grown", at(12, "<Q", lambda v: v + 1)),
            ("count_flipped", at(12, "<Q", lambda v: v ^ 0x10)),
            ("renamed", bytes(renamed))]


def check_damaged_session(driver, images, scratch):
    session = scratch / "damaged.ovsp"
    session.write_bytes(b"OVSP" + b"\0" * 100)
    done = driver_run(driver, "partitions", "--resume", str(session))
    if done.returncode == 0 or "damaged" not in done.stderr:
        return [f"a truncated session was not refused: exit {done.returncode}, {done.stderr!r}"]
    # A find changed in a session file is looked for again on resume and
    # never listed as changed.
    failures = []
    image = images / "search-boot-zeroed.img"
    whole = driver_lines(driver, "partitions", str(image), "--deep")
    valid = scratch / "changed-valid.ovsp"
    driver_run(driver, "partitions", str(image), "--deep", "--stop-after", "90000", "--save", str(valid))
    for name, data in changed_sessions(valid.read_bytes()):
        changed = scratch / f"changed-{name}.ovsp"
        changed.write_bytes(data)
        first = data[HEADER_BYTES:HEADER_BYTES + RECORD_BYTES]
        held = (struct.unpack_from("<Q", first, 4)[0], struct.unpack_from("<Q", first, 12)[0],
                first[33:97].decode("utf-16-le").split("\0")[0])
        done = driver_run(driver, "partitions", "--resume", str(changed))
        listed = [(v["start"], v["sectors"], v["fs"]) for v in
                  (json.loads(line) for line in done.stdout.splitlines() if line.strip())]
        if held in listed or "not on the disk" not in done.stderr:
            failures.append(f"session {name}: resumed with {held} listed as held: {listed} ({done.stderr.strip()})")
        if sorted(listed) != sorted((v["start"], v["sectors"], v["fs"]) for v in whole):
            failures.append(f"session {name}: resumed to {listed}, uninterrupted {whole}")
    return failures


def main():
    driver, fixtures, images, scratch = (sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]),
                                         pathlib.Path(sys.argv[4]))
    scratch.mkdir(parents=True, exist_ok=True)
    tables = sorted(fixtures.glob("*.search.tsv"))
    failures = check_damaged_session(driver, images, scratch)
    for table in tables:
        failures += check_disk(driver, table, images, scratch)
    for failure in failures:
        print(failure)
    print(f"{len(tables)} disks searched")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
