#!/usr/bin/env python3
"""Imaging by orvicel-driver timed against dd and GNU ddrescue.

Healthy source: a 1 GiB image imaged into WORK, against `dd bs=1M` of the
same bytes into the same folder, alternating, the best of RUNS each; once
with the source's pages dropped from the page cache before each run (a
disk, as it is imaged: the target), once page-cached.

Failing sources: a 64 MiB and a 1 GiB image, each with single bad sectors
spread over it and one bad MiB, served through nbdkit's ddrescue filter
(every read that touches a range its map marks bad fails with EIO, every
time) and nbdfuse, so that both tools read a plain file that fails like a
disk. The driver images each without skipping, ddrescue in its default
run, alternating, the best of RUNS each; the image must hold every sector
ddrescue rescued and no sector that differs from the source but for the
zeros of an unreadable one.

Vanishing source: the 1 GiB failing image is imaged and its nbdfuse killed
half way; the driver must end saying the device is gone, not finish with
the rest of the disk logged as unreadable.

  benchmarks/scan/compare_imaging.py [--build build/linux] [--driver DRIVER]
      [--runs 5] [--work DIR] [--healthy-only | --failing-only | --vanishing-only]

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
# (size in MiB, single bad sectors) of each failing source; each also has one bad MiB.
FAILING = ((64, 16), (1024, 64))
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


def drop_cached(path):
    """Evicts the file's pages from the page cache, as a disk that was not
    read lately has none there."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


def healthy(driver, work, runs):
    """Cold: the source's pages dropped before every run, as a disk is read.
    Warm: the source page-cached, where dd copies from memory while the
    driver still reads past the cache (it does so for every source, so that
    a bad sector never fails the cache page around it)."""
    source = os.path.join(work, "healthy.img")
    make_random_file(source, HEALTHY_MIB)
    target = os.path.join(work, "healthy-copy.img")
    best = {(tool, cache): float("inf") for tool in ("dd", "orvicel") for cache in ("cold", "warm")}
    for _ in range(runs):
        for cache in ("cold", "warm"):
            for tool in ("dd", "orvicel"):
                if os.path.exists(target):
                    os.remove(target)
                if cache == "cold":
                    drop_cached(source)
                else:
                    warm(source)
                if tool == "dd":
                    seconds, done = timed(["dd", f"if={source}", f"of={target}", "bs=1M"])
                    if done.returncode != 0:
                        sys.exit(f"dd failed: {done.stderr}")
                else:
                    seconds, counters = driver_image(driver, source, target)
                    if counters["end"] != "finished":
                        sys.exit(f"driver did not finish: {counters}")
                best[tool, cache] = min(best[tool, cache], seconds)
    identical = subprocess.run(["cmp", "-s", source, target]).returncode == 0
    os.remove(target)
    os.remove(source)
    mib = HEALTHY_MIB
    for cache in ("cold", "warm"):
        dd, ours = best["dd", cache], best["orvicel", cache]
        print(f"healthy {mib} MiB, {cache} (best of {runs}): dd bs=1M {dd:.2f} s ({mib / dd:.0f} MiB/s), "
              f"orvicel {ours:.2f} s ({mib / ours:.0f} MiB/s), ratio {dd / ours:.2f}")
    print(f"healthy image identical: {identical}")
    return best["dd", "cold"] / best["orvicel", "cold"] >= 1.0 and identical


def bad_ranges(mib, singles_wanted):
    """(offset, length) of the bad ranges, sorted: single sectors spread
    over the image and one 1 MiB area, none touching another."""
    chosen = random.Random(20261215 + mib)
    total_sectors = (mib << 20) // SECTOR
    areas = [((mib * 2 // 5) << 20, BAD_AREA_BYTES)]
    singles = set()
    while len(singles) < singles_wanted:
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


def compare_images(source, ours, theirs):
    """Sectors ddrescue's image holds right that ours does not, and sectors of
    ours that are neither the source's nor zeros (wrong), and the sectors
    each holds right."""
    zeros = bytes(SECTOR)
    missing = wrong = ours_right = theirs_right = 0
    with open(source, "rb") as a, open(ours, "rb") as b, open(theirs, "rb") as c:
        while True:
            x = a.read(1 << 20)
            if not x:
                return missing, wrong, ours_right, theirs_right
            y = b.read(len(x)).ljust(len(x), b"\0")
            z = c.read(len(x)).ljust(len(x), b"\0")
            if x == y == z:
                ours_right += len(x) // SECTOR
                theirs_right += len(x) // SECTOR
                continue
            for i in range(0, len(x), SECTOR):
                want, got, peer = x[i:i + SECTOR], y[i:i + SECTOR], z[i:i + SECTOR]
                ours_right += got == want
                theirs_right += peer == want
                missing += peer == want and got != want
                wrong += got != want and got != zeros


class Served:
    """A source image served through nbdkit's ddrescue filter and nbdfuse."""

    def __init__(self, work, source, bad_map, size):
        self.mount = os.path.join(work, "mnt")
        os.makedirs(self.mount, exist_ok=True)
        self.disk = os.path.join(self.mount, "disk")
        self.process = subprocess.Popen(["nbdfuse", "--readonly", self.disk, "--command", "nbdkit", "-s",
                                         "--filter=ddrescue", "file", source, f"ddrescue-mapfile={bad_map}"],
                                        stderr=subprocess.DEVNULL)  # a line for every failed read
        for _ in range(100):
            if os.path.exists(self.disk) and os.path.getsize(self.disk) == size:
                return
            time.sleep(0.1)
        self.close()
        sys.exit("nbdfuse did not serve the failing image")

    def close(self):
        if self.process.poll() is None:
            subprocess.run(["fusermount3", "-u", self.mount], check=False)
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
        subprocess.run(["fusermount3", "-u", self.mount], check=False, capture_output=True)


def make_failing(work, mib, singles):
    source = os.path.join(work, f"failing-{mib}.img")
    make_random_file(source, mib)
    bad_map = os.path.join(work, f"bad-{mib}.map")
    write_map(bad_map, mib << 20, bad_ranges(mib, singles))
    return source, bad_map


def ddrescue_run(disk, target, mapfile):
    for stale in (target, mapfile):
        if os.path.exists(stale):
            os.remove(stale)
    seconds, done = timed(["ddrescue", disk, target, mapfile])
    if done.returncode != 0:
        sys.exit(f"ddrescue failed: {done.stderr}")
    return seconds


def failing(driver, work, runs):
    ok = True
    for mib, singles in FAILING:
        source, bad_map = make_failing(work, mib, singles)
        served = Served(work, source, bad_map, mib << 20)
        ours_target = os.path.join(work, "failing-orvicel.img")
        theirs_target = os.path.join(work, "failing-ddrescue.img")
        theirs_map = os.path.join(work, "ddrescue.map")
        best_ours = best_theirs = float("inf")
        try:
            for _ in range(runs):
                seconds, counters = driver_image(driver, served.disk, ours_target)
                if counters["end"] != "finished":
                    sys.exit(f"driver did not finish: {counters}")
                best_ours = min(best_ours, seconds)
                best_theirs = min(best_theirs, ddrescue_run(served.disk, theirs_target, theirs_map))
        finally:
            served.close()
        missing, wrong, ours_right, theirs_right = compare_images(source, ours_target, theirs_target)
        bad_bytes, areas = ddrescue_errors(theirs_map)
        ratio = best_ours / best_theirs
        print(f"failing {mib} MiB, {singles} bad sectors and a bad MiB (best of {runs}, alternating): "
              f"orvicel {best_ours:.2f} s, ddrescue {best_theirs:.2f} s, ratio {ratio:.2f}; "
              f"sectors right: orvicel {ours_right}, ddrescue {theirs_right} "
              f"(ddrescue: {areas} bad areas, {bad_bytes} bytes); "
              f"ddrescue's sectors missing from ours {missing}, wrong sectors {wrong}; "
              f"read errors {counters['read_errors']}")
        ok = ok and missing == 0 and wrong == 0 and ratio <= 0.8
        for leftover in (source, bad_map, ours_target, theirs_target, theirs_map):
            os.remove(leftover)
    return ok


def vanishing(driver, work):
    mib, singles = FAILING[-1]
    source, bad_map = make_failing(work, mib, singles)
    served = Served(work, source, bad_map, mib << 20)
    target = os.path.join(work, "vanishing-orvicel.img")
    start = time.perf_counter()
    imaging = subprocess.Popen([driver, "image", served.disk, target], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    time.sleep(0.3)
    served.process.kill()  # the FUSE server dies: the mount stops answering
    try:
        out, err = imaging.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        imaging.kill()
        out, err = imaging.communicate()
    seconds = time.perf_counter() - start
    served.close()
    lines = out.strip().splitlines()
    counters = json.loads(lines[-1]) if lines else {"end": "no answer"}
    print(f"vanishing {mib} MiB source, nbdfuse killed after 0.3 s: {seconds:.2f} s, end {counters['end']}, "
          f"written sectors {counters.get('written_sectors')}, read errors {counters.get('read_errors')}; "
          f"{err.strip()}")
    for leftover in (source, bad_map, target):
        if os.path.exists(leftover):
            os.remove(leftover)
    return counters["end"] == "device gave up"


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(root, "build/linux"))
    parser.add_argument("--driver")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work")
    which = parser.add_mutually_exclusive_group()
    which.add_argument("--healthy-only", action="store_true")
    which.add_argument("--failing-only", action="store_true")
    which.add_argument("--vanishing-only", action="store_true")
    arguments = parser.parse_args()
    driver = arguments.driver or os.path.join(arguments.build, "tests/driver/orvicel-driver")
    work = arguments.work or tempfile.mkdtemp(prefix="orvicel-imaging-", dir=arguments.build)
    os.makedirs(work, exist_ok=True)
    try:
        ok = True
        if not (arguments.failing_only or arguments.vanishing_only):
            ok = healthy(driver, work, arguments.runs) and ok
        if not (arguments.healthy_only or arguments.vanishing_only):
            ok = failing(driver, work, arguments.runs) and ok
        if not (arguments.healthy_only or arguments.failing_only):
            ok = vanishing(driver, work) and ok
    finally:
        if not arguments.work:
            shutil.rmtree(work, ignore_errors=True)
    print("targets met" if ok else "targets NOT met")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
