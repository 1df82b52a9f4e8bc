#!/usr/bin/env python3
"""End-to-end check of text carving through the test driver.

Text files have no signature: the carving walk's text pass finds them. The
text samples (written by tests/carving/text/data/make-samples.py, with
their kinds in its truth.tsv) are placed at sector boundaries in seeded
noise. Each ends cleanly, as a file does in its last cluster: the rest of
its last sector is zeros. Every sample must be carved at its sector with
its kind, status 100 (its end found), its exact size and SHA-256.

usage: check_text_carving.py DRIVER TEXT_SAMPLES_FOLDER WORK_FOLDER
"""
import csv
import hashlib
import os
import random
import sys

from carved_items import carve_by_sector

SECTOR = 512
SEED = 2026


def driver_type(kind):
    """The extension the driver reports for a text kind."""
    return {"TXTa": "A.txt", "TXTu": "U.txt"}.get(kind, kind.lower())


def load_samples(folder):
    samples = []
    with open(os.path.join(folder, "truth.tsv"), encoding="utf-8") as truth:
        rows = [line for line in truth if not line.startswith("#")]
    for name, kind, _found_name in csv.reader(rows, delimiter="\t"):
        with open(os.path.join(folder, name), "rb") as data:
            samples.append({"name": name, "kind": kind, "data": data.read()})
    return samples


def build_image(samples, path):
    rng = random.Random(SEED)
    image = bytearray(rng.randbytes(SECTOR * rng.randrange(4, 32)))
    placed = []
    for sample in samples:
        placed.append(dict(sample, sector=len(image) // SECTOR))
        image += sample["data"] + bytes(-len(sample["data"]) % SECTOR)
        image += rng.randbytes(SECTOR * rng.randrange(1, 8))
    with open(path, "wb") as f:
        f.write(image)
    return placed


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    driver, samples_folder, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    image = os.path.join(work, "texts.img")
    placed = build_image(load_samples(samples_folder), image)
    by_sector = carve_by_sector(driver, image, os.path.join(work, "carved"))
    if by_sector is None:
        return 1
    failures = []
    for sample in placed:
        wanted = hashlib.sha256(sample["data"]).hexdigest()
        found = by_sector.get(sample["sector"], [])
        if not any(i["type"] == driver_type(sample["kind"]) and i["status"] == 100 and i["size"] == len(sample["data"])
                   and i.get("sha256") == wanted for i in found):
            failures.append(f"{sample['name']} ({sample['kind']}) at sector {sample['sector']}: found {found}")
    print(f"{len(placed)} text samples, {len(failures)} failures")
    for failure in failures:
        print("  " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
