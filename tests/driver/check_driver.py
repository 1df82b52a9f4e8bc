#!/usr/bin/env python3
"""End-to-end check of the readers through the test driver.

For each target volume (a fixture image, or "image:pN" for a partition of a
disk image) the driver lists and recovers every entry; the check then holds
its output against the fixture's truth file and, independently, against
what The Sleuth Kit (fls) and mtools (mdir) list on the same bytes:

- every existing file and folder of the truth is listed with its size, and
  every existing file is recovered byte-exact (SHA-256);
- every deleted entry of the truth is listed as deleted, and a deleted file
  whose data is intact is recovered byte-exact; one whose data was written
  over is listed as overwritten; a deleted name that lost its first letter
  (8.3 names only keep the rest) may show '_' there;
- nothing is listed that the truth does not know;
- what the virtual folders (Lost files, Rebuild) hold was also reached from
  the root: an intact volume has no orphans;
- the existing paths equal those of fls and mdir;
- the geometry the driver reports (file system, cluster size, last cluster
  and the rest it prints) equals the truth header's, on every field both
  carry.

On NTFS the system files of the root ($MFT, $Bitmap, ...) are left out of
the comparison (the truth files list what the fixture scripts wrote), and so
are empty files: the MFT pass, as designed, keeps no record of a file
without data.

usage: check_driver.py DRIVER FIXTURE_SOURCE_DIR FIXTURE_IMAGE_DIR TARGET...
"""
import csv
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile


def partition_rows(source_dir, image):
    path = os.path.join(source_dir, image + ".partitions.tsv")
    with open(path, encoding="utf-8") as f:
        return {row["index"]: row for row in csv.DictReader(f, delimiter="\t")}


def truth_lines(source_dir, image):
    """The truth file's header lines (without '# ') and its table lines."""
    with open(os.path.join(source_dir, image + ".truth.tsv"), encoding="utf-8") as f:
        lines = f.readlines()
    header = [line[1:].strip() for line in lines if line.startswith("#")]
    return header, [line for line in lines if not line.startswith("#")]


def truth_geometry(header, part):
    """The key=value facts of the volume's header line: the first line of a
    volume image, the "pN:" line of a partition."""
    prefix = part + ": " if part else ""
    for line in header:
        if line.startswith(prefix + "fs="):
            return dict(word.split("=", 1) for word in line[len(prefix):].split() if "=" in word)
    return {}


def number(text):
    """A header value as a number: decimal, or hexadecimal after 0x; None
    for text (labels, names, serial numbers)."""
    if text.isdigit():
        return int(text)
    if text.startswith("0x"):
        return int(text, 16)
    return None


# The driver reports the highest cluster number, the header the number of
# clusters: FAT and exFAT count theirs from 2, NTFS from 0.
LAST_CLUSTER_OFFSET = {"fat12": 1, "fat16": 1, "fat32": 1, "exfat": 1, "ntfs": -1}


def geometry_problems(volume, geometry):
    """Every field of the driver's volume line that the header also carries
    must agree with it; the file system, the cluster size and the cluster
    count must be on both sides."""
    fs = geometry.get("fs")
    if fs not in LAST_CLUSTER_OFFSET or "cluster_size" not in geometry or "cluster_count" not in geometry:
        return ["the truth header names no fs, cluster_size and cluster_count: %s" % geometry]
    if volume["volume"] != fs:
        return ["mounted as %s, the truth header says %s" % (volume["volume"], fs)]
    expected = {key: number(value) for key, value in geometry.items() if number(value) is not None}
    expected["last_cluster"] = expected.pop("cluster_count") + LAST_CLUSTER_OFFSET[fs]
    problems = []
    for key in ("cluster_size", "last_cluster"):
        if key not in volume:
            problems.append("the driver reports no %s" % key)
    for key, value in sorted(volume.items()):
        if key in expected and value != expected[key]:
            problems.append("%s %s, truth header %s" % (key, value, expected[key]))
    return problems


def truth_rows(lines, part):
    prefix = part + ":" if part else ""
    rows = {}
    for row in csv.DictReader(lines, delimiter="\t"):
        path = row["path"]
        if prefix and not path.startswith(prefix):
            continue
        if not prefix and ":" in path.split("/")[0]:
            continue
        rows[path[len(prefix):]] = row
    return rows


def loose(path):
    """The path with each component's first letter as a wildcard."""
    return "/".join(c[1:] if c else c for c in path.split("/"))


def mtools_form(path):
    """mdir shows each UTF-16 unit of a character beyond the BMP as '_'."""
    return "".join("__" if ord(c) > 0xFFFF else c for c in path)


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def run_driver(driver, image_path, start, count, out_dir):
    command = [driver, "recover", image_path, out_dir]
    if start is not None:
        command += ["--start", str(start), "--sectors", str(count)]
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    lines = [json.loads(line) for line in result.stdout.splitlines() if line.strip()]
    if result.returncode != 0 or not lines or not lines[0].get("listed"):
        raise SystemExit("driver failed on %s: %s %s" % (image_path, result.returncode, result.stderr))
    return lines[0], lines[1:]


def independent_existing_paths(image_path, start, volume_kind):
    """Existing paths as fls and (FAT) mdir list them, where the tools are installed."""
    found = {}
    if shutil.which("fls"):
        command = ["fls", "-r", "-p"] + (["-o", str(start)] if start else []) + [image_path]
        output = subprocess.run(command, capture_output=True, text=True, check=True).stdout
        paths = set()
        for line in output.splitlines():
            kind, _, name = line.partition("\t")
            if "*" in kind or name.startswith("$") or "(Volume Label Entry)" in name:
                continue
            paths.add("/" + name)
        found["fls"] = paths
    if volume_kind.startswith("fat") and shutil.which("mdir"):
        target = image_path + ("@@%d" % (start * 512) if start else "")
        env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
        output = subprocess.run(["mdir", "-/", "-b", "-i", target, "::"], capture_output=True, text=True,
                                check=True, env=env).stdout
        found["mdir"] = {line[2:].rstrip("/") for line in output.splitlines() if line.startswith("::/")}
    return found


# The explorer's virtual folders, which the driver lists beside the root.
VIRTUAL_FOLDERS = ("/Lost files/", "/Rebuild/")


def orphan_problems(virtual, walked):
    """An intact volume has no orphans: every record a virtual folder holds
    is one the walk from the root reached too (same name, kind, state and
    size). On NTFS, Lost files holds every record of the MFT."""
    def key(entry):
        return entry["path"].rsplit("/", 1)[1], entry["kind"], entry["state"], entry["size"]
    reached = {key(e) for e in walked}
    return ["only in a virtual folder: %s" % e["path"] for e in virtual if key(e) not in reached]


def check_target(driver, source_dir, image_dir, target):
    image, _, part = target.partition(":")
    image_path = os.path.join(image_dir, image + ".img")
    start = count = None
    if part:
        row = partition_rows(source_dir, image)[part[1:]]
        start, count = int(row["start_sector"]), int(row["sector_count"])
    header, table = truth_lines(source_dir, image)
    truth = truth_rows(table, part)
    with tempfile.TemporaryDirectory() as out_dir:
        volume, entries = run_driver(driver, image_path, start, count, out_dir)
        problems = geometry_problems(volume, truth_geometry(header, part))
        virtual = [e for e in entries if e["path"].startswith(VIRTUAL_FOLDERS)]
        entries = [e for e in entries if not e["path"].startswith(VIRTUAL_FOLDERS)]
        problems += orphan_problems(virtual, entries)
        empty_files = set()
        if volume["volume"] == "ntfs":
            entries = [e for e in entries if not e["path"].startswith("/$")]
            empty_files = {p for p, r in truth.items() if r["kind"] == "file" and int(r["size"]) == 0}
            truth = {p: r for p, r in truth.items() if p not in empty_files}
        listed = {}
        for entry in entries:
            listed.setdefault(entry["path"], []).append(entry)

        def find(path, row):
            if path in listed:
                return listed[path]
            if row["state"] == "existing":
                return []
            return [e for p, es in listed.items() if loose(p) == loose(path) for e in es if e["state"] == "deleted"]

        matched = set()
        for path, row in truth.items():
            state = "existing" if row["state"] == "existing" else "deleted"
            kind = row["kind"]
            candidates = [e for e in find(path, row) if e["state"] == state and e["kind"] == kind]
            if not candidates:
                problems.append("not listed as %s %s: %s" % (state, kind, path))
                continue
            matched.update(id(e) for e in candidates)
            entry = candidates[0]
            if kind == "file" and entry["size"] != int(row["size"]):
                problems.append("size %d, truth %s: %s" % (entry["size"], row["size"], path))
            # A file written over after its delete must not pass for whole:
            # its start is overwritten (2) or unvouched for (3), or not all
            # of its clusters are free (a status below 100).
            if row["state"] == "deleted-overwritten" and entry.get("entry_kind") == 0 and entry.get("status") == 100:
                problems.append("listed as intact, written over in truth: %s" % path)
            if kind == "file" and row["sha256"] != "-" and row["state"] in ("existing", "deleted"):
                if not any(e.get("recovered") and sha256_of(e["output"]) == row["sha256"] for e in candidates):
                    problems.append("not recovered byte-exact: %s" % path)
        for entry in entries:
            if id(entry) not in matched:
                problems.append("listed but not in the truth: %s (%s)" % (entry["path"], entry["state"]))

        for tool, paths in independent_existing_paths(image_path, start, volume["volume"]).items():
            paths = paths - empty_files
            shown = mtools_form if tool == "mdir" else (lambda path: path)
            existing = {shown(e["path"]) for e in entries if e["state"] == "existing"}
            for path in sorted(paths - existing):
                problems.append("%s lists, the driver does not: %s" % (tool, path))
            for path in sorted(existing - paths):
                problems.append("the driver lists, %s does not: %s" % (tool, path))
    print("%s: %s volume, %d entries, %d problems" % (target, volume["volume"], len(entries), len(problems)))
    for problem in problems:
        print("  " + problem)
    return not problems


def main():
    if len(sys.argv) < 5:
        raise SystemExit(__doc__)
    driver, source_dir, image_dir = sys.argv[1:4]
    results = [check_target(driver, source_dir, image_dir, target) for target in sys.argv[4:]]
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
