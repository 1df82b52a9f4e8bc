#!/usr/bin/env python3
"""End-to-end check of Recover (DEFRAGMENTATION) through the test driver.

Targets are "IMAGE:COMMAND[:MODE]": the driver's COMMAND (recover, or scan
for a volume whose folders lost their entries and need the deep scan)
runs on the fixture image twice, plainly and with --defragment, and:

- mode "fragmented" (the fixtures whose deleted files lie in pieces around
  other deleted files): every file the truth says is deleted in pieces
  comes back byte-exact with --defragment;
- mode "carved" (volumes formatted over files in pieces, where only
  their content finds them): every such file is somewhere in the output
  byte-exact with --defragment;
- without a mode (volumes without fragmented deleted files, or volumes
  only measured): the checks below alone;
- on every target: no file is reported reassembled whose bytes differ from
  its truth (no false merge; a carved file, which has no name of its own,
  must have the bytes of some file of the truth), and a file reported not
  reassembled or as found is byte-identical to the plain recovery's.

It prints, per target, the files byte-exact plainly and with --defragment
(by name, and anywhere in the output, carved files included) and the time
of each run.

usage: check_reassembly.py DRIVER FIXTURE_SOURCE_DIR FIXTURE_IMAGE_DIR WORK_DIR TARGET...
"""
import csv
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def truth_rows(source_dir, image):
    # A volume formatted over its content has no truth of what it lists,
    # only of what was on it.
    path = os.path.join(source_dir, image + ".truth.tsv")
    if not os.path.exists(path):
        path = os.path.join(source_dir, image + ".lost.tsv")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("#")]
    return list(csv.DictReader(lines, delimiter="\t"))


def run_driver(driver, command, image, output, defragment):
    if os.path.exists(output):
        shutil.rmtree(output)
    arguments = [driver, command, image, output] + (["--defragment"] if defragment else [])
    started = time.monotonic()
    result = subprocess.run(arguments, capture_output=True, text=True, check=True)
    elapsed = time.monotonic() - started
    lines = [json.loads(line) for line in result.stdout.splitlines() if line.strip()]
    files = [line for line in lines if line.get("kind") == "file" and line.get("output")]
    return files, elapsed


def name_of(path):
    return path.rsplit("/", 1)[1]


def same_name(listed, booked):
    # A deleted FAT name keeps all but its first letter.
    return listed == booked or (len(listed) == len(booked) and listed[1:] == booked[1:] and listed[0] == "_")


def check(driver, source_dir, image_dir, work_dir, target):
    image, command, *rest = target.split(":")
    mode = rest[0] if rest else ""
    image_path = os.path.join(image_dir, image + ".img")
    plain, plain_time = run_driver(driver, command, image_path, os.path.join(work_dir, image + "-plain"), False)
    pieced, pieced_time = run_driver(driver, command, image_path, os.path.join(work_dir, image + "-defragment"), True)
    problems = []
    plain_by_output = {os.path.relpath(e["output"], os.path.join(work_dir, image + "-plain")): e for e in plain}
    rows = [r for r in truth_rows(source_dir, image) if r["kind"] == "file" and r["sha256"] != "-"]

    def booked_for(entry):
        return [r for r in rows if same_name(name_of(entry["path"]), name_of(r["path"])) and int(r["size"]) == entry["size"]]

    counts = {"reassembled": 0, "asFound": 0, "notReassembled": 0}
    for entry in pieced:
        how = entry.get("reassembly")
        if how:
            counts[how] += 1
        relative = os.path.relpath(entry["output"], os.path.join(work_dir, image + "-defragment"))
        twin = plain_by_output.get(relative)
        if how == "reassembled":
            booked = booked_for(entry)
            digest = sha256_of(entry["output"])
            if booked and all(digest != r["sha256"] for r in booked):
                problems.append("reassembled into bytes that are not the file's: %s" % entry["path"])
            if not booked and rows and all(digest != r["sha256"] for r in rows):
                problems.append("reassembled into bytes of no file: %s" % entry["path"])
        elif twin is None or sha256_of(entry["output"]) != sha256_of(twin["output"]):
            problems.append("not the plain recovery's bytes, though %s: %s" % (how or "not looked at", entry["path"]))

    def exact(entries, row):
        return any(same_name(name_of(e["path"]), name_of(row["path"])) and e["size"] == int(row["size"])
                   and sha256_of(e["output"]) == row["sha256"] for e in entries)

    pieces = [r for r in rows if r["state"] in ("deleted", "deleted-in-pieces")
              and (mode not in ("fragmented", "carved") or r["state"] == "deleted-in-pieces")]
    plain_exact = sum(exact(plain, r) for r in pieces)
    pieced_exact = sum(exact(pieced, r) for r in pieces)

    def anywhere(entries):
        digests = {sha256_of(e["output"]) for e in entries}
        return sum(r["sha256"] in digests for r in pieces)

    if mode == "carved" and anywhere(pieced) != len(pieces):
        problems.append("%d of %d files in pieces not put back together" % (len(pieces) - anywhere(pieced), len(pieces)))
    if mode == "fragmented":
        for row in pieces:
            if not exact(pieced, row):
                problems.append("not put back together byte-exact: %s" % row["path"])
    print("%s (%s): %d deleted files; byte-exact plainly %d, with --defragment %d (anywhere in the output %d and %d); %s; "
          "%.2f s plainly, %.2f s with --defragment"
          % (image, command, len(pieces), plain_exact, pieced_exact, anywhere(plain), anywhere(pieced),
             ", ".join("%s %d" % item for item in counts.items()), plain_time, pieced_time))
    for problem in problems:
        print("  " + problem)
    return not problems


def main():
    if len(sys.argv) < 6:
        raise SystemExit(__doc__)
    driver, source_dir, image_dir, work_dir = sys.argv[1:5]
    os.makedirs(work_dir, exist_ok=True)
    results = [check(driver, source_dir, image_dir, work_dir, target) for target in sys.argv[5:]]
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
