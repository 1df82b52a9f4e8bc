#!/usr/bin/env python3
"""The driver's image command end to end on a generated source: a whole
image byte-identical to the source, a part of it by --start and
--sectors, an interrupted image continued to the same result, and the
source itself refused as its own target, left unchanged.

  check_image.py <orvicel-driver> <work folder>
"""
import hashlib
import json
import os
import random
import shutil
import subprocess
import sys

SECTOR = 512


def image(driver, *arguments):
    done = subprocess.run([driver, "image", *arguments], capture_output=True, text=True)
    lines = done.stdout.strip().splitlines()
    return done.returncode, json.loads(lines[-1]) if lines else None, done.stderr


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    driver, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    source = os.path.join(work, "source.img")
    # Three chunks and a bit, and half a sector at the end that an image
    # of whole sectors leaves out.
    data = random.Random(35).randbytes(9000 * SECTOR + SECTOR // 2)
    with open(source, "wb") as f:
        f.write(data)
    whole = data[: 9000 * SECTOR]
    failures = []

    def check(name, condition):
        if not condition:
            failures.append(name)

    target = os.path.join(work, "whole.img")
    code, counters, _ = image(driver, source, target)
    check("whole: finished", code == 0 and counters["end"] == "finished")
    check("whole: counters", counters and counters["written_sectors"] == 9000 and counters["read_errors"] == 0)
    check("whole: identical", open(target, "rb").read() == whole)

    part = os.path.join(work, "part.img")
    code, counters, _ = image(driver, source, part, "--start", "4000", "--sectors", "4500")
    check("part: identical", code == 0 and open(part, "rb").read() == data[4000 * SECTOR: 8500 * SECTOR])

    # A run that stopped after 5,000.5 sectors goes on from sector 5,000.
    resumed = os.path.join(work, "resumed.img")
    with open(resumed, "wb") as f:
        f.write(whole[: 5000 * SECTOR + SECTOR // 2])
    code, counters, _ = image(driver, source, resumed)
    check("continued: from 5000", counters and counters["first_sector"] == 5000)
    check("continued: identical", code == 0 and open(resumed, "rb").read() == whole)

    before = digest(source)
    code, counters, error = image(driver, source, source)
    check("source as target: refused", code == 1 and counters is None and "source" in error)
    check("source as target: unchanged", digest(source) == before)

    for name in failures:
        print("FAILED:", name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
