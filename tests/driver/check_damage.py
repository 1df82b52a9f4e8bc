#!/usr/bin/env python3
"""Damaged volumes through the test driver, one changed byte at a time.

For each fixture volume the driver lists and recovers the intact image
once; then bytes of the volume's metadata are changed one at a time (a
sample where the region is large): the boot sector, the FAT, the root and
folder clusters (FAT, exFAT entry sets), and the MFT records of the root,
of a folder and of system files. On every damaged copy:

- ends: the mount, listing and recovery end (within a time limit, no crash);
- bounded: no recovered file's output is larger than the volume;
- contained: what is lost, or turned from existing to deleted, lies inside
  one entry's subtree (the entry whose bytes changed) - never the volume
  as a whole. Entries are matched by name, kind and size, wherever they
  are listed (an orphan under Lost files still counts as kept);
- live: an entry still listed is still existing, unless it lies in that
  subtree.

Boot-sector changes are held to the first two (the geometry belongs to
every entry), so are changes to the FAT (a chain belongs to a file or a
folder, which the check cannot tell from the byte), and so is a 0 written
at a folder slot's first byte: that is the end marker, which ends a folder
by design. The run ends with how
many changes each property was checked against.

usage: check_damage.py DRIVER FIXTURE_IMAGE_DIR IMAGE...
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

RUN_SECONDS = 20
VIRTUAL_FOLDERS = ("/Lost files/", "/Rebuild/")


def u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def u64(data, at):
    return struct.unpack_from("<Q", data, at)[0]


class Region:
    def __init__(self, name, start, length, samples, contained=True, slots=False):
        self.name, self.start, self.length, self.samples, self.contained = name, start, length, samples, contained
        self.slots = slots  # a folder's 32-byte slots, whose first byte 0 ends the folder

    def ends_folder(self, at, value):
        """Whether the change writes a folder's end marker: the folder ends
        there by design, and what follows it is no longer part of it."""
        return self.slots and value == 0 and (at - self.start) % 32 == 0

    def offsets(self):
        """`samples` offsets spread evenly over the region (all of it when smaller)."""
        if self.length <= self.samples:
            return list(range(self.start, self.start + self.length))
        step = self.length / self.samples
        return sorted({self.start + int(i * step) for i in range(self.samples)})


def run_driver(driver, image):
    """The driver's volume line and entries (every file read, nothing
    written), or an error text when it did not end well."""
    try:
        result = subprocess.run([driver, "measure", image], capture_output=True, text=True,
                                timeout=RUN_SECONDS, check=False)
    except subprocess.TimeoutExpired:
        return None, [], "did not end within %d s" % RUN_SECONDS
    if result.returncode < 0 or result.returncode > 1:
        return None, [], "ended with %d: %s" % (result.returncode, result.stderr.strip()[-300:])
    lines = [json.loads(line) for line in result.stdout.splitlines() if line.strip()]
    if not lines:
        return None, [], "printed nothing"
    return lines[0], lines[1:], None


def name_of(entry):
    return entry["path"].rsplit("/", 1)[1]


def key(entry):
    return name_of(entry), entry["kind"], entry["size"]


def folder_regions(entries, cluster_offset, cluster_bytes, samples, limit=3):
    """The first clusters of a few folders found from the root."""
    regions = []
    for entry in entries:
        if len(regions) == limit:
            break
        if entry["kind"] == "folder" and entry["state"] == "existing" and not entry["path"].startswith(VIRTUAL_FOLDERS):
            at = cluster_offset(entry["first_cluster"])
            if at is not None:
                regions.append(Region("folder " + entry["path"], at, cluster_bytes, samples, slots=True))
    return regions


def fat_regions(image, entries):
    boot = image[:512]
    sector, per_cluster, reserved, fats = u16(boot, 11), boot[13], u16(boot, 14), boot[16]
    root_entries, fat_sectors = u16(boot, 17), u16(boot, 22) or u32(boot, 36)
    root_start = (reserved + fats * fat_sectors) * sector
    root_bytes = root_entries * 32
    data_start = root_start + root_bytes
    cluster_bytes = sector * per_cluster

    def cluster_offset(cluster):
        return data_start + (cluster - 2) * cluster_bytes if cluster >= 2 else None

    regions = [Region("boot sector", 0, 512, 96, contained=False),
               Region("FAT", reserved * sector, min(fat_sectors * sector, 4096), 64, contained=False)]
    if root_entries:
        regions.append(Region("root folder", root_start, min(root_bytes, 2048), 160, slots=True))
    else:
        regions.append(Region("root folder", cluster_offset(u32(boot, 44)), min(cluster_bytes, 2048), 160, slots=True))
    return regions + folder_regions(entries, cluster_offset, min(cluster_bytes, 1024), 64)


def exfat_regions(image, entries):
    boot = image[:512]
    sector = 1 << boot[108]
    cluster_bytes = sector << boot[109]
    heap = u32(boot, 88) * sector

    def cluster_offset(cluster):
        return heap + (cluster - 2) * cluster_bytes if cluster >= 2 else None

    regions = [Region("boot sector", 0, 512, 96, contained=False),
               Region("FAT", u32(boot, 80) * sector, min(u32(boot, 84) * sector, 4096), 64, contained=False),
               Region("root entry sets", cluster_offset(u32(boot, 96)), min(cluster_bytes, 2048), 160, slots=True)]
    return regions + folder_regions(entries, cluster_offset, min(cluster_bytes, 1024), 64)


def ntfs_regions(image, entries):
    boot = image[:512]
    cluster_bytes = u16(boot, 11) * boot[13]
    mft = u64(boot, 48) * cluster_bytes
    size_code = struct.unpack_from("<b", boot, 64)[0]
    record_bytes = 1 << -size_code if size_code < 0 else size_code * cluster_bytes

    def record(number):
        return mft + number * record_bytes

    regions = [Region("boot sector", 0, 512, 96, contained=False)]
    for number, what in ((0, "$MFT"), (5, "root"), (6, "$Bitmap")):
        regions.append(Region("MFT record %d (%s)" % (number, what), record(number), record_bytes, 96))
    # The first user folder's record: in use, a folder, past the system records.
    for number in range(24, 400):
        at = record(number)
        if image[at:at + 4] == b"FILE" and u16(image, at + 22) & 3 == 3:
            regions.append(Region("MFT record %d (a folder)" % number, at, record_bytes, 96))
            break
    return regions


REGIONS = {"fat12": fat_regions, "fat16": fat_regions, "fat32": fat_regions, "exfat": exfat_regions,
           "ntfs": ntfs_regions}


def subtree_of_all(paths):
    """The one baseline path all of `paths` lie in (themselves or below), or None."""
    if not paths:
        return ""
    ordered = sorted(paths, key=len)
    top = ordered[0]
    return top if all(p == top or p.startswith(top + "/") for p in ordered) else None


class Tally:
    def __init__(self):
        self.checked = {"ends": 0, "bounded": 0, "contained": 0, "live": 0}
        self.problems = []


def check_change(tally, label, region, contained, volume_bytes, baseline, result):
    volume, entries, error = result
    tally.checked["ends"] += 1
    if error:
        tally.problems.append("%s: %s" % (label, error))
        return
    tally.checked["bounded"] += 1
    for entry in entries:
        written = entry.get("bytes", 0)
        if written > volume_bytes:
            tally.problems.append("%s: %s wrote %d bytes, the volume has %d" % (label, entry["path"], written,
                                                                                   volume_bytes))
    if not contained:
        return
    listed = {}
    for entry in entries:
        listed.setdefault(key(entry), set()).add(entry["state"])
    lost = {e["path"] for e in baseline if key(e) not in listed}
    turned = {e["path"] for e in baseline if e["state"] == "existing" and key(e) in listed
              and "existing" not in listed[key(e)]}
    tally.checked["contained"] += 1
    tally.checked["live"] += 1
    if subtree_of_all(lost) is None:
        tally.problems.append("%s: entries lost across the volume: %s" % (label, ", ".join(sorted(lost)[:6])))
    elif subtree_of_all(lost | turned) is None:
        tally.problems.append("%s: live entries turned deleted outside what was hit: %s" % (
            label, ", ".join(sorted(turned)[:6])))


def check_image(driver, image_dir, name, tally, work):
    source = os.path.join(image_dir, name + ".img")
    damaged = os.path.join(work, name + ".img")
    shutil.copyfile(source, damaged)
    with open(source, "rb") as f:
        image = f.read()
    volume, baseline, error = run_driver(driver, damaged)
    if error or not volume.get("listed"):
        tally.problems.append("%s: the intact image is not listed: %s" % (name, error))
        os.remove(damaged)
        return 0
    baseline = [e for e in baseline if not e["path"].startswith(VIRTUAL_FOLDERS)]
    regions = REGIONS[volume["volume"]](image, baseline)
    changes = 0
    with open(damaged, "r+b") as f:
        for region in regions:
            for index, at in enumerate(region.offsets()):
                original = image[at]
                value = original ^ 0xFF if index % 2 == 0 or original == 0 else 0
                f.seek(at)
                f.write(bytes([value]))
                f.flush()
                label = "%s, %s, byte 0x%x := 0x%02x" % (name, region.name, at, value)
                contained = region.contained and not region.ends_folder(at, value)
                check_change(tally, label, region, contained, len(image), baseline, run_driver(driver, damaged))
                f.seek(at)
                f.write(bytes([original]))
                f.flush()
                changes += 1
    os.remove(damaged)
    return changes


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    driver, image_dir, images = sys.argv[1], sys.argv[2], sys.argv[3:]
    tally = Tally()
    with tempfile.TemporaryDirectory() as work:
        for name in images:
            changes = check_image(driver, image_dir, name, tally, work)
            print("%s: %d changes" % (name, changes))
    for prop, count in tally.checked.items():
        print("%s: checked against %d changes" % (prop, count))
    for problem in tally.problems:
        print("  " + problem)
    print("%d problems" % len(tally.problems))
    return 1 if tally.problems else 0


if __name__ == "__main__":
    sys.exit(main())
