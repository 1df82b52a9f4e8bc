#!/usr/bin/env python3
"""The driver's deep scan of page-cached 512 MiB FAT32, exFAT and NTFS
volumes, mostly free and holding a corpus of the carving samples of which
every second file was deleted, timed against PhotoRec carving the same
image and The Sleuth Kit's "tsk_recover -e" recovering every file it can
reach, in the same run. A file counts as byte-exact when its SHA-256 is
that of a corpus file, each corpus file matched once.

  benchmarks/scan/compare_deep_scan.py [--fs fat32|exfat|ntfs]...
      [--build build/linux] [--driver DRIVER] [--runs 3] [--work DIR]

The images are made on first use into the build's benchmark-data folder
(mkfs.fat and mtools; mkfs.exfat and mkntfs written through exfat-fuse and
ntfs-3g on a loop device, which needs root). The tools write into WORK (a
fresh folder in /dev/shm by default); each runs once to warm up, then RUNS
times alternating with the others, and the best time counts.
"""
import collections
import lzma
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
import carver_runs  # noqa: E402

IMAGE_MIB = 512
FILES = 1600


def corpus(folder):
    """Writes the corpus into `folder`: FILES samples in 16 folders, names
    of a fixed seed. Returns [(relative path, SHA-256, deleted)]."""
    samples = []
    for name in sorted(os.listdir(carver_runs.SAMPLES)):
        with open(os.path.join(carver_runs.SAMPLES, name), "rb") as f:
            data = f.read()
        samples.append((name.removesuffix(".xz"), lzma.decompress(data) if name.endswith(".xz") else data))
    digests = carver_runs.sample_digests()
    chosen = random.Random(20261218)
    files = []
    for n in range(FILES):
        name, data = samples[chosen.randrange(len(samples))]
        path = f"folder {n % 16:02d}/file {n:04d} {name}"
        os.makedirs(os.path.join(folder, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(folder, path), "wb") as f:
            f.write(data)
        files.append((path, digests[name], n % 2 == 1))
    return files


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def fill_fat32(image, source, files):
    run("mkfs.fat", "-F", "32", "-C", image, str(IMAGE_MIB * 1024))
    for folder in sorted(os.listdir(source)):
        run("mcopy", "-s", "-i", image, os.path.join(source, folder), "::/")
    for path, _digest, deleted in files:
        if deleted:
            run("mdel", "-i", image, "::/" + path)


def fill_through_fuse(image, source, files, make, mount):
    with open(image, "wb") as f:
        f.truncate(IMAGE_MIB << 20)
    run(*make, image)
    # FUSE file systems open a block device, not a file.
    loop = subprocess.run(["losetup", "-f", "--show", image], check=True, capture_output=True, text=True).stdout.strip()
    mounted = tempfile.mkdtemp(prefix="orvicel-mount-")
    try:
        run(*mount, loop, mounted)
        try:
            shutil.copytree(source, mounted, dirs_exist_ok=True, copy_function=shutil.copyfile)
            for path, _digest, deleted in files:
                if deleted:
                    os.remove(os.path.join(mounted, path))
        finally:
            run("umount", mounted)
    finally:
        run("losetup", "-d", loop)
        os.rmdir(mounted)


def volume_image(build, fs, work):
    """The image's path in the benchmark data folder, made when missing, and
    the SHA-256 of every corpus file, existing or deleted."""
    image = os.path.join(build, "benchmark-data", f"deep-scan-{fs}-{IMAGE_MIB}MiB.img")
    source = carver_runs.fresh(os.path.join(work, "corpus"))
    files = corpus(source)
    if not os.path.exists(image):
        partial = image + ".partial"
        if fs == "fat32":
            fill_fat32(partial, source, files)
        elif fs == "exfat":
            fill_through_fuse(partial, source, files, ["mkfs.exfat"], ["mount.exfat-fuse"])
        else:
            fill_through_fuse(partial, source, files, ["mkntfs", "-F", "-q"], ["ntfs-3g"])
        os.rename(partial, image)
    shutil.rmtree(source)
    return image, collections.Counter(digest for _path, digest, _deleted in files)


def cache_as_read(image):
    """Drops the image from the page cache and reads it back in. An image
    written through a loop device or by mcopy stays cached in the small
    pages it was written in, which read() copies out at up to half the
    speed of the large ones read-ahead makes: every tool would be timed
    against a cache no reader of the image leaves."""
    fd = os.open(image, os.O_RDONLY)
    try:
        os.fdatasync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)
    carver_runs.warm(image)


def files_under(folder):
    return [os.path.join(where, name) for where, _dirs, names in os.walk(folder) for name in names]


def compare(fs, args, work):
    image, expected = volume_image(args.build, fs, work)
    cache_as_read(image)

    def driver_scan(out):
        seconds, done = carver_runs.timed([args.driver, "scan", image, out])
        if done.returncode != 0:
            sys.exit(f"the driver's scan failed ({done.returncode}): {done.stderr}")
        return seconds

    def tsk_recover(out):
        seconds, done = carver_runs.timed(["tsk_recover", "-e", image, out])
        if done.returncode != 0:
            sys.exit(f"tsk_recover failed ({done.returncode}): {done.stderr}")
        return seconds

    tools = {"orvicel": driver_scan, "photorec": lambda out: carver_runs.photorec(image, out)[0], "tsk_recover": tsk_recover}
    outputs = {name: os.path.join(work, name) for name in tools}
    best = carver_runs.best_times({name: (lambda _n, name=name: tools[name](carver_runs.fresh(outputs[name])))
                                   for name in tools}, args.runs)
    size = os.path.getsize(image)
    print(f"{fs}, {size >> 20} MiB, {sum(expected.values())} corpus files, half of them deleted")
    for name in tools:
        written = [path for path in files_under(outputs[name]) if not path.endswith("photorec.log")]
        print(f"  {name:11} {best[name]:7.3f} s {size / best[name] / 1e9:6.2f} GB/s  "
              f"{len(written):6} files, {carver_runs.exact_by_content(written, expected):5} byte-exact")
    print(f"  photorec/orvicel time {best['photorec'] / best['orvicel']:5.2f}, "
          f"tsk_recover/orvicel {best['tsk_recover'] / best['orvicel']:5.2f}")


def main():
    args = carver_runs.comparison_arguments(__doc__, "fs", ["fat32", "exfat", "ntfs"], ("photorec", "tsk_recover", "mkfs.fat", "mcopy", "mkfs.exfat", "mkntfs"))
    carver_runs.run_each(args, compare)


if __name__ == "__main__":
    main()
