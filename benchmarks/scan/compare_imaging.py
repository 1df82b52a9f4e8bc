#!/usr/bin/env python3
"""Imaging by orvicel-driver timed against dd and GNU ddrescue, in one run.

Healthy source: a page-cached 1 GiB image imaged into WORK, against
`dd bs=1M` of the same bytes into the same folder, alternating, the best of
RUNS each.

Failing source: a 512 MiB image with 64 single bad sectors and two 1 MiB bad
areas, served through nbdkit's ddrescue filter (every read that touches a
range its map marks bad fails with EIO, every time) and nbdfuse, so that
both tools read a plain file that fails like a disk. The driver images it
without skipping and with --skip x2, ddrescue in its default run; the bytes
each rescued (sectors equal to the source's), the time, and the read errors
and skipped sectors each counts are printed side by side.

  benchmarks/scan/compare_imaging.py [--build build/linux] [--driver DRIVER]
      [--runs 3] [--work DIR] [--healthy-only | --failing-only]

Needs nbdkit, nbdfuse (libnbd-bin), ddrescue (gddrescue) and FUSE; the
bench script installs them (scripts/lib/install-bench-packages.sh).
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

SECTOR = 512
HEALTHY_MIB = 1024
FAILING_MIB = 512
SINGLE_BAD_SECTORS = 64
BAD_AREA_BYTES = 1 << 20


def timed(command, **kwargs):
    start = time.perf_counter()
    done = subprocess.run(command, check=False, capture_output=True, text=True, **kwargs)
    return time.perf_counter() - start, done


def make_random_file(path, mib):
    with open(path, "wb") as f:
        chunk = random.Random(mib).randbytes(1 << 20)
        for n in range(mib):
            # Every MiB differs, so that a misplaced chunk is never taken for a right one.
            f.write(n.to_bytes(8, "little") + chunk[8:])


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def driver_image(driver, source, target, *extra):
    if os.path.exists(target):
        os.remove(target)
    seconds, done = timed([driver, "image", source, target, *extra])
    if done.returncode not in (0, 1) or not done.stdout.strip():
        sys.exit(f"driver failed: {done.stderr}")
    return seconds, json.loads(done.stdout.strip().splitlines()[-1])


def healthy(driver, work, runs):
    source = os.path.join(work, "healthy.img")
    make_random_file(source, HEALTHY_MIB)
    warm(source)
    target = os.path.join(work, "healthy-copy.img")
    best_dd = best_driver = float("inf")
    for _ in range(runs):
        if os.path.exists(target):
            os.remove(target)
        seconds, done = timed(["dd", f"if={source}", f"of={target}", "bs=1M"])
        if done.returncode != 0:
            sys.exit(f"dd failed: {done.stderr}")
        best_dd = min(best_dd, seconds)
        seconds, counters = driver_image(driver, source, target)
        if counters["end"] != "finished":
            sys.exit(f"driver did not finish: {counters}")
        best_driver = min(best_driver, seconds)
    identical = subprocess.run(["cmp", "-s", source, target]).returncode == 0
    os.remove(target)
    os.remove(source)
    mib = HEALTHY_MIB
    print(f"healthy {mib} MiB (best of {runs}): dd bs=1M {best_dd:.2f} s ({mib / best_dd:.0f} MiB/s), "
          f"orvicel {best_driver:.2f} s ({mib / best_driver:.0f} MiB/s), "
          f"ratio {best_dd / best_driver:.2f}, image identical: {identical}")
    return best_dd / best_driver >= 0.9 and identical


def bad_ranges():
    """(offset, length) of the bad ranges, sorted: 64 single sectors spread
    over the image and two 1 MiB areas, none touching another."""
    chosen = random.Random(20261215)
    total_sectors = (FAILING_MIB << 20) // SECTOR
    areas = [(100 << 20, BAD_AREA_BYTES), (333 << 20, BAD_AREA_BYTES)]
    singles = set()
    while len(singles) < SINGLE_BAD_SECTORS:
        sector = chosen.randrange(1, total_sectors - 1)
        offset = sector * SECTOR
        if all(offset + SECTOR < start - SECTOR or offset > start + length + SECTOR for start, length in areas):
            if sector - 1 not in singles and sector + 1 not in singles:
                singles.add(sector)
    return sorted(areas + [(sector * SECTOR, SECTOR) for sector in singles])


def write_map(path, size, bad):
    with open(path, "w") as f:
        f.write("# Mapfile. Created by GNU ddrescue\n# current_pos  current_status  current_pass\n0x0 + 1\n")
        f.write("#      pos        size  status\n")
        at = 0
        for start, length in bad:
            if start > at:
                f.write(f"0x{at:X} 0x{start - at:X} +\n")
            f.write(f"0x{start:X} 0x{length:X} -\n")
            at = start + length
        if at < size:
            f.write(f"0x{at:X} 0x{size - at:X} +\n")


def rescued_bytes(source, image):
    """Bytes of the image equal to the source, sector by sector."""
    equal = 0
    with open(source, "rb") as a, open(image, "rb") as b:
        while True:
            x = a.read(1 << 20)
            if not x:
                return equal
            y = b.read(len(x)).ljust(len(x), b"\0")
            if x == y:
                equal += len(x)
                continue
            for i in range(0, len(x), SECTOR):
                if x[i:i + SECTOR] == y[i:i + SECTOR]:
                    equal += SECTOR


def ddrescue_errors(map_path):
    """Bytes ddrescue's map still marks as not rescued, and in how many areas."""
    bad_bytes = areas = 0
    with open(map_path) as f:
        lines = [line.split() for line in f if line.strip() and not line.startswith("#")]
    for fields in lines[1:]:
        if len(fields) >= 3 and fields[2] != "+":
            bad_bytes += int(fields[1], 16)
            areas += 1
    return bad_bytes, areas


def failing(driver, work):
    source = os.path.join(work, "failing-source.img")
    make_random_file(source, FAILING_MIB)
    size = FAILING_MIB << 20
    bad = bad_ranges()
    bad_map = os.path.join(work, "bad.map")
    write_map(bad_map, size, bad)
    readable = size - sum(length for _start, length in bad)
    mount = os.path.join(work, "mnt")
    os.makedirs(mount, exist_ok=True)
    served = subprocess.Popen(["nbdfuse", "--readonly", os.path.join(mount, "disk"), "--command", "nbdkit", "-s",
                               "--filter=ddrescue", "file", source, f"ddrescue-mapfile={bad_map}"])
    disk = os.path.join(mount, "disk")
    try:
        for _ in range(100):
            if os.path.exists(disk) and os.path.getsize(disk) == size:
                break
            time.sleep(0.1)
        else:
            sys.exit("nbdfuse did not serve the failing image")
        rows = []
        for label, extra in (("orvicel", ()), ("orvicel --skip x2", ("--skip", "x2"))):
            target = os.path.join(work, "failing-orvicel.img")
            seconds, counters = driver_image(driver, disk, target, *extra)
            rows.append((label, seconds, rescued_bytes(source, target),
                         f"read errors {counters['read_errors']}, skipped sectors {counters['skipped_sectors']}, "
                         f"end {counters['end']}"))
            os.remove(target)
        target = os.path.join(work, "failing-ddrescue.img")
        ddrescue_map = os.path.join(work, "ddrescue.map")
        for stale in (target, ddrescue_map):
            if os.path.exists(stale):
                os.remove(stale)
        seconds, done = timed(["ddrescue", disk, target, ddrescue_map])
        if done.returncode != 0:
            sys.exit(f"ddrescue failed: {done.stderr}")
        bad_bytes, areas = ddrescue_errors(ddrescue_map)
        rows.append(("ddrescue (default run)", seconds, rescued_bytes(source, target),
                     f"bad areas {areas}, unrescued bytes {bad_bytes}"))
        os.remove(target)
    finally:
        subprocess.run(["fusermount3", "-u", mount], check=False)
        served.wait(timeout=30)
    print(f"failing {FAILING_MIB} MiB, {SINGLE_BAD_SECTORS} bad sectors and two 1 MiB bad areas, "
          f"{readable} readable bytes:")
    for label, seconds, rescued, notes in rows:
        print(f"  {label:24} {seconds:7.2f} s  rescued {rescued:>10} bytes  ({notes})")
    os.remove(source)
    ours = rows[0]
    theirs = rows[-1]
    return ours[2] >= theirs[2] and ours[1] <= theirs[1]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(root, "build/linux"))
    parser.add_argument("--driver")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--work")
    which = parser.add_mutually_exclusive_group()
    which.add_argument("--healthy-only", action="store_true")
    which.add_argument("--failing-only", action="store_true")
    arguments = parser.parse_args()
    driver = arguments.driver or os.path.join(arguments.build, "tests/driver/orvicel-driver")
    work = arguments.work or tempfile.mkdtemp(prefix="orvicel-imaging-", dir=arguments.build)
    os.makedirs(work, exist_ok=True)
    try:
        ok = True
        if not arguments.failing_only:
            ok = healthy(driver, work, arguments.runs) and ok
        if not arguments.healthy_only:
            ok = failing(driver, work) and ok
    finally:
        if not arguments.work:
            shutil.rmtree(work, ignore_errors=True)
    print("targets met" if ok else "targets NOT met")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
