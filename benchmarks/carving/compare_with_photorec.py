#!/usr/bin/env python3
"""The driver's carve of a page-cached corpus image timed against PhotoRec
(Debian package testdisk) carving the same image in the same run, and the
files each recovered byte-exact: a file counts when it starts at the sector
where the corpus writer (write_carving_corpus) put a sample and has that
sample's size and SHA-256. The other files are junk; they are counted by
where they begin (inside a sample, or in what lies between the samples) and
by their extension, with the bytes they hold.

  benchmarks/carving/compare_with_photorec.py [--corpus mixed|media]...
      [--build build/linux] [--driver DRIVER] [--runs 3] [--work DIR]

Both tools write into WORK (a fresh folder in /dev/shm by default, so
neither waits on a disk); each runs once to warm up, then RUNS times
alternating with the other, and the best time counts. The outputs of the
last run are the ones judged.
"""
import bisect
import collections
import hashlib
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
import carver_runs  # noqa: E402

SECTOR = 512


def corpus_truth(build, corpus):
    """The image's path and {first sector: (size, SHA-256)} of its samples,
    checked against the image's bytes."""
    image = subprocess.run([os.path.join(build, "benchmarks/carving/write_carving_corpus"), corpus],
                           check=True, capture_output=True, text=True).stdout.strip()
    digests = carver_runs.sample_digests()
    truth = {}
    with open(image + ".truth.tsv") as rows, open(image, "rb") as data:
        next(rows)
        for row in rows:
            sector, size, sample = row.rstrip("\n").split("\t")
            sector, size = int(sector), int(size)
            data.seek(sector * SECTOR)
            if hashlib.sha256(data.read(size)).hexdigest() != digests[sample]:
                sys.exit(f"{image}: the sample {sample} is not at sector {sector}")
            truth[sector] = (size, digests[sample], sample)
    return image, truth


def exact_by_place(found, truth):
    """How many of the (sector, file) pairs are a placed sample, whole."""
    hits = 0
    for sector, path in found:
        expected = truth.get(sector)
        if expected and os.path.getsize(path) == expected[0] and carver_runs.digest_of(path) == expected[1]:
            hits += 1
    return hits


def junk_by_place(found, truth):
    """{(place, extension): [files, bytes]} of the files that are no placed
    sample, whole; the place is "in SAMPLE" or "between samples"."""
    starts = sorted(truth)
    junk = collections.defaultdict(lambda: [0, 0])
    for sector, path in found:
        size = os.path.getsize(path)
        expected = truth.get(sector)
        if expected and size == expected[0] and carver_runs.digest_of(path) == expected[1]:
            continue
        before = bisect.bisect_right(starts, sector) - 1
        place = "between samples"
        if before >= 0:
            first = starts[before]
            if (sector - first) * SECTOR < truth[first][0]:
                place = f"in {truth[first][2]}"
        counts = junk[(place, os.path.splitext(path)[1] or "(none)")]
        counts[0] += 1
        counts[1] += size
    return junk


def driver_carve(driver, image, out):
    """The driver's carve; (seconds, [(sector, file)])."""
    seconds, run = carver_runs.timed([driver, "carve", image, out])
    if run.returncode != 0:
        sys.exit(f"the driver's carve failed ({run.returncode}): {run.stderr}")
    items = [json.loads(line) for line in run.stdout.splitlines()]
    return seconds, [(item["sector"], os.path.join(out, item["file"])) for item in items if "file" in item]


def compare(corpus, args, work):
    image, truth = corpus_truth(args.build, corpus)
    carver_runs.warm(image)
    carvers = {"orvicel": lambda out: driver_carve(args.driver, image, out), "photorec": lambda out: carver_runs.photorec(image, out)}
    found = {}

    def run_of(name):
        def run(_number):
            seconds, found[name] = carvers[name](carver_runs.fresh(os.path.join(work, name)))
            return seconds
        return run

    best = carver_runs.best_times({name: run_of(name) for name in carvers}, args.runs)
    size = os.path.getsize(image)
    print(f"{corpus} corpus, {size >> 20} MiB, {len(truth)} samples placed")
    for name in carvers:
        print(f"  {name:9} {best[name]:7.3f} s {size / best[name] / 1e9:6.2f} GB/s  "
              f"{len(found[name]):6} files, {exact_by_place(found[name], truth):6} byte-exact")
    print(f"  photorec/orvicel time {best['photorec'] / best['orvicel']:5.2f}")
    for name in carvers:
        for (place, extension), (files, total) in sorted(junk_by_place(found[name], truth).items(),
                                                         key=lambda item: -item[1][1]):
            print(f"  {name:9} junk {files:6} {extension:6} files {place}, {total / 1e6:9.1f} MB")


def main():
    args = carver_runs.comparison_arguments(__doc__, "corpus", ["mixed", "media"], ("photorec",))
    carver_runs.run_each(args, compare)


if __name__ == "__main__":
    main()
