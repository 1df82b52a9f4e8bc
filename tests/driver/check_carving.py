#!/usr/bin/env python3
"""End-to-end check of the carving engine through the test driver.

The samples of tests/fixtures/carving (files made by real tools, with their
truth) are written at random sector-aligned places into seeded noise, some
directly after each other and the last one ending with the image; the
driver carves the whole image, then a region of it, and recovers what it
finds. Then:

- every sample of a type in BYTE_EXACT_TYPES is recovered at its sector
  with its type, its exact size and its SHA-256;
- every other sample (its type has no analyser yet) comes out at its sector
  as estimated (status 255), sized by distance: it ends where a later item
  begins, or where the carved region ends;
- every file written has the size the driver reported, and no
  item reaches past the region carved;
- a second carve into the same folder saves everything again and
  overwrites nothing of the first;
- a region carved with --start/--sectors reports sectors relative to its
  start and finds the samples inside it at the same places;
- a carve in reverse (--reverse, in small windows) finds the same items
  whose end was found, byte-exact where the forward carve is.

usage: check_carving.py DRIVER SAMPLES_DIR TRUTH_FILE WORK_DIR
"""
import csv
import hashlib
import json
import lzma
import os
import random
import shutil
import subprocess
import sys

SECTOR = 512
SEED = 20261215
ESTIMATED = 255

# The types whose analyser is built: their samples must come back
# byte-exact. Add a family's extensions here when its analysers land.
BYTE_EXACT_TYPES = {"zip", "docx", "xlsx", "pdf", "wav", "avi", "mp3", "mp4", "mov", "jpg", "png", "gif", "bmp"}


def load_samples(samples_dir, truth_file):
    samples = []
    with open(truth_file, encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            path = os.path.join(samples_dir, row["name"])
            if os.path.exists(path):
                with open(path, "rb") as g:
                    data = g.read()
            else:
                with lzma.open(path + ".xz") as g:
                    data = g.read()
            if len(data) != int(row["size"]) or hashlib.sha256(data).hexdigest() != row["sha256"]:
                sys.exit(f"sample {row['name']} does not match its truth")
            samples.append({"name": row["name"], "type": row["type"], "data": data})
    return samples


def sectors_of(size):
    return (size + SECTOR - 1) // SECTOR


def build_image(samples, path):
    """Noise with the samples at random sector-aligned places: every third
    one directly behind the one before, the last one ending with the image.
    Returns the samples with their sectors."""
    rng = random.Random(SEED)
    order = samples[:]
    rng.shuffle(order)
    placed = []
    sector = rng.randrange(8, 64)
    for i, sample in enumerate(order):
        placed.append(dict(sample, sector=sector))
        sector += sectors_of(len(sample["data"]))
        if i % 3 != 2:
            sector += rng.randrange(1, 200)
    image = bytearray(rng.randbytes(sector * SECTOR))
    for sample in placed:
        start = sample["sector"] * SECTOR
        image[start:start + len(sample["data"])] = sample["data"]
    with open(path, "wb") as f:
        f.write(image)
    return placed, sector


def carve(driver, image, folder, region=(), fresh=True):
    if fresh:
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    run = subprocess.run([driver, "carve", image, folder, *region], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"carve {image} {' '.join(region)} failed ({run.returncode}): {run.stderr}")
    return [json.loads(line) for line in run.stdout.splitlines()]


def check_items(items, folder, region_sectors, failures):
    """Every item was written at the size the driver reported and ends in
    the region; each gets the SHA-256 of the file written."""
    for item in items:
        if "file" not in item:
            failures.append(f"{item['name']} at {item['sector']} was not saved")
            continue
        with open(os.path.join(folder, item["file"]), "rb") as f:
            data = f.read()
        item["sha256"] = hashlib.sha256(data).hexdigest()
        if len(data) != item["size"]:
            failures.append(f"{item['name']}: the file written is not the size the driver reported")
        if item["sector"] * SECTOR + item["size"] > region_sectors * SECTOR:
            failures.append(f"{item['name']} at {item['sector']} reaches past the region")


def check_samples(placed, items, region_sectors, failures, offset=0):
    by_sector = {}
    for item in items:
        by_sector.setdefault(item["sector"], []).append(item)
    starts = sorted(by_sector)
    for sample in placed:
        sector = sample["sector"] - offset
        if sector < 0 or sector >= region_sectors:
            continue
        found = by_sector.get(sector, [])
        label = f"{sample['name']} at sector {sector}"
        if sample["type"] in BYTE_EXACT_TYPES:
            wanted = hashlib.sha256(sample["data"]).hexdigest()
            if not any(i["type"] == sample["type"] and i["size"] == len(sample["data"]) and i["sha256"] == wanted
                       for i in found):
                failures.append(f"{label}: not recovered byte-exact (found {found})")
            continue
        estimated = [i for i in found if i["status"] == ESTIMATED]
        if not estimated:
            failures.append(f"{label}: no estimated item there (found {found})")
            continue
        # The hit that ended it is listed; text found inside the sample's
        # body (which its type's analyser would have skipped) may lie between.
        end = sector + estimated[0]["size"] // SECTOR
        later = set(s for s in starts if s > sector) | {region_sectors}
        if estimated[0]["size"] % SECTOR != 0 or end not in later:
            failures.append(f"{label}: size {estimated[0]['size']} is no distance to the next item")


def main():
    driver, samples_dir, truth_file, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    samples = load_samples(samples_dir, truth_file)
    image = os.path.join(work, "carving-noise.img")
    placed, image_sectors = build_image(samples, image)
    failures = []

    folder = os.path.join(work, "carved")
    items = carve(driver, image, folder)
    check_items(items, folder, image_sectors, failures)
    check_samples(placed, items, image_sectors, failures)
    # Carved again into the same folder: every item is saved beside the
    # files of the first carve, none of them overwritten.
    first = {item["file"]: item["sha256"] for item in items if "sha256" in item}
    again = carve(driver, image, folder, fresh=False)
    check_items(again, folder, image_sectors, failures)
    check_samples(placed, again, image_sectors, failures)
    for file, digest in first.items():
        with open(os.path.join(folder, file), "rb") as f:
            if hashlib.sha256(f.read()).hexdigest() != digest:
                failures.append(f"{file} of the first carve was overwritten")

    # A region from just before the fourth sample to just before the last.
    start = placed[3]["sector"] - 3
    count = placed[-1]["sector"] - 2 - start
    folder = os.path.join(work, "carved-region")
    items = carve(driver, image, folder, ("--start", str(start), "--sectors", str(count)))
    check_items(items, folder, count, failures)
    check_samples(placed, items, count, failures, offset=start)

    # Carved in reverse, in windows small enough that samples cross their
    # edges: every sample a forward carve recovers byte-exact comes back
    # the same, and every item whose end its analyser found is found both
    # ways (estimated items end where their window ends, so not those).
    forward = carve(driver, image, os.path.join(work, "carved"))
    check_items(forward, os.path.join(work, "carved"), image_sectors, failures)
    folder = os.path.join(work, "carved-reverse")
    backward = carve(driver, image, folder, ("--reverse", "--window-sectors", "97"))
    check_items(backward, folder, image_sectors, failures)
    check_samples(placed, [i for i in backward if i["status"] != ESTIMATED] +
                  [i for i in forward if i["status"] == ESTIMATED], image_sectors, failures)
    found = lambda items: sorted((i["sector"], i["type"], i["size"], i.get("sha256")) for i in items
                                 if i["status"] != ESTIMATED)
    if found(forward) != found(backward):
        only_forward = sorted(set(found(forward)) - set(found(backward)))
        only_reverse = sorted(set(found(backward)) - set(found(forward)))
        failures.append(f"reverse carve differs: only forward {only_forward[:5]}, only reverse {only_reverse[:5]}")

    for failure in failures:
        print(failure)
    print(f"{len(placed)} samples, {len(BYTE_EXACT_TYPES)} types checked byte-exact, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
