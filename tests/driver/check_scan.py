#!/usr/bin/env python3
"""End-to-end check of the deep scan through the test driver.

Each image given was filled with files and then formatted again, so that
everything it held lies in free clusters; its <name>.lost.tsv lists what
it held (path, size, sha256, state, kind), beside the image's archive in the
fixture folder. The driver's `scan` runs the
deep scan to its end and recovers what the result lists then hold. Every
file of the list must come back byte-exact: under its own name (found
through a lost folder or a stray entry) or, where its entries were lost,
as a carved file with the same bytes. An image without a .lost.tsv held
nothing to find again; its scan is checked for names alone. On every image,
each file listed has a name of its own: a carved file is named by its type
and number, on NTFS as on FAT.

usage: check_scan.py DRIVER WORK_FOLDER FIXTURE_FOLDER IMAGE...
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys


# Files nothing can find again: their entry was in the root folder, which
# the format wrote over, and their bytes carry no signature to carve them by.
UNREACHABLE = {"/top level file.bin"}


def lost_files(fixtures, image):
    name = os.path.splitext(os.path.basename(image))[0]
    files = []
    truth_file = os.path.join(fixtures, name + ".lost.tsv")
    if not os.path.exists(truth_file):
        return files
    with open(truth_file, encoding="utf-8") as truth:
        for line in truth:
            if line.startswith("#") or line.startswith("path\t"):
                continue
            path, size, sha256, _state, kind = line.rstrip("\n").split("\t")
            if kind == "file" and path not in UNREACHABLE:
                files.append((path, int(size), sha256))
    return files


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def check(driver, work, fixtures, image):
    output = os.path.join(work, os.path.basename(image) + ".out")
    shutil.rmtree(output, ignore_errors=True)
    os.makedirs(output)
    run = subprocess.run([driver, "scan", image, output], capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        return [f"driver failed ({run.returncode}): {run.stderr.strip()}"]
    by_name = {}
    by_sha = set()
    problems = []
    for line in run.stdout.splitlines():
        item = json.loads(line)
        if item.get("kind") == "file" and item["path"].endswith("/"):
            problems.append(f"a file in {item['path']} has no name ({item['size']} bytes)")
        written = item.get("output")
        if not written or not os.path.isfile(written):
            continue
        digest = sha256_of(written)
        by_sha.add(digest)
        by_name.setdefault(os.path.basename(item["path"]), set()).add(digest)
    for path, size, sha256 in lost_files(fixtures, image):
        name = os.path.basename(path)
        if sha256 in by_name.get(name, set()):
            continue
        if size != 0 and sha256 in by_sha:
            continue
        problems.append(f"{path} ({size} bytes) not recovered byte-exact")
    return problems


def main():
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    driver, work, fixtures, images = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    os.makedirs(work, exist_ok=True)
    failed = False
    for image in images:
        problems = check(driver, work, fixtures, image)
        print(f"{os.path.basename(image)}: {len(lost_files(fixtures, image))} lost files, {len(problems)} problems")
        for problem in problems:
            print("  " + problem)
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
