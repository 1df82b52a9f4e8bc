#!/usr/bin/env python3
"""A deep scan stopped half way, saved as a session, loaded and finished
recovers the same files as a scan run straight through.

For each image and each stopping sector: `scan` into one folder; `scan
--stop-after N --save SESSION`, then `resume SESSION` into another. The two
folders must hold the same files (relative path and SHA-256).

usage: check_scan_resume.py DRIVER WORK_FOLDER IMAGE...
"""
import hashlib
import os
import shutil
import subprocess
import sys

# Early in the volume, about where the lost folders lie, and past them.
STOP_AFTER = (1200, 5000, 12000)


def run(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")


def tree(folder):
    files = {}
    for root, _dirs, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as data:
                files[os.path.relpath(path, folder)] = hashlib.sha256(data.read()).hexdigest()
    return files


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    driver, work, images = sys.argv[1], sys.argv[2], sys.argv[3:]
    failed = False
    for image in images:
        name = os.path.basename(image)
        straight = fresh(os.path.join(work, name + ".straight"))
        run([driver, "scan", image, straight])
        expected = tree(straight)
        for stop in STOP_AFTER:
            session = os.path.join(work, f"{name}.{stop}.ovs")
            if os.path.exists(session):
                os.remove(session)
            run([driver, "scan", image, fresh(os.path.join(work, "unused")), "--stop-after", str(stop), "--save", session])
            resumed = fresh(os.path.join(work, f"{name}.{stop}.resumed"))
            run([driver, "resume", session, resumed])
            got = tree(resumed)
            differing = sorted(set(expected.items()) ^ set(got.items()))
            print(f"{name}, stopped after sector {stop}: {len(expected)} files, {len(differing)} differences")
            for path, digest in differing[:20]:
                print(f"  {path} {digest}")
            failed = failed or bool(differing) or not expected
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
