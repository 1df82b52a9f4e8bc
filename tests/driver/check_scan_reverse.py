#!/usr/bin/env python3
"""End-to-end check of the reverse deep scan through the test driver.

Each volume is scanned forward and backwards (`scan --reverse`), in windows
of 20 MiB and in windows of 97 sectors, so that files and lost folders lie
across window edges; each scan recovers what it found. Both directions must
give the same files with the same bytes: carved files are numbered down
from 999,999,999 backwards, so their names are compared without their
numbers. The drive settings' reverse mode (`--reverse-mode`, a damaged
volume read from its end) must give what a forward scan of the damaged
volume gives. A reverse scan stopped once the windows above the middle of
the volume are walked, saved and continued gives the whole scan's files; a
scan from the middle (`--from`) finds none that the whole scan does not,
and one from sector 0, in front of the clusters, finds nothing: it gives
what `recover` gives.

usage: check_scan_reverse.py DRIVER WORK_FOLDER IMAGE...
"""
import json
import os
import re
import shutil
import subprocess
import sys

from check_scan import sha256_of

CARVED_NUMBER = re.compile(r"^(/RAW files/(?:.*/)?)(\d{9})(\.|$)")


class Scan:
    def __init__(self, lines):
        self.files = set()
        self.numbers = []
        for line in lines:
            item = json.loads(line)
            path = item.get("path")
            if path is None:
                continue
            match = CARVED_NUMBER.match(path)
            if match:
                self.numbers.append(int(match.group(2)))
                path = CARVED_NUMBER.sub(r"\1#\3", path)
            written = item.get("output")
            digest = sha256_of(written) if written and os.path.isfile(written) else None
            self.files.add((path, item.get("size"), digest))


def scan(driver, work, name, command, source, *options):
    """`command source <folder> options...`, recovering into a fresh folder."""
    output = os.path.join(work, name)
    shutil.rmtree(output, ignore_errors=True)
    os.makedirs(output)
    done = subprocess.run([driver, command, source, output, *options], capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        raise RuntimeError(f"driver {command} {' '.join(options)} failed ({done.returncode}): {done.stderr.strip()}")
    return Scan(done.stdout.splitlines())


def differences(label, expected, found):
    missing = sorted(expected.files - found.files, key=str)
    extra = sorted(found.files - expected.files, key=str)
    problems = [f"{label}: missing {path} ({size} bytes)" for path, size, _ in missing[:5]]
    problems += [f"{label}: extra {path} ({size} bytes)" for path, size, _ in extra[:5]]
    return problems


def check(driver, work, image):
    base = os.path.basename(image)
    forward = scan(driver, work, base + ".forward", "scan", image)
    problems = []
    if not forward.files:
        problems.append("the forward scan found nothing to compare")
    for label, extra in (("reverse", []), ("reverse in 97-sector windows", ["--window-sectors", "97"])):
        backwards = scan(driver, work, f"{base}.{label}", "scan", image, "--reverse", *extra)
        problems += differences(label, forward, backwards)
        if backwards.numbers and max(backwards.numbers) != 999_999_999:
            problems.append(f"{label}: carved files are not numbered down from 999,999,999")

    damaged = scan(driver, work, base + ".damaged", "scan", image, "--damaged")
    problems += differences("reverse mode", damaged, scan(driver, work, base + ".reverse-mode", "scan", image, "--reverse-mode"))

    middle = os.path.getsize(image) // 512 // 2
    session = os.path.join(work, base + ".reverse.ovs")
    if os.path.exists(session):
        os.remove(session)
    stopped = os.path.join(work, base + ".stopped")
    os.makedirs(stopped, exist_ok=True)
    stop = subprocess.run([driver, "scan", image, stopped, "--reverse", "--window-sectors", "97", "--stop-after",
                           str(middle), "--save", session], capture_output=True, text=True, timeout=600)
    if stop.returncode != 0 or not os.path.exists(session):
        problems.append(f"the stopped reverse scan saved no session: {stop.stderr.strip()}")
    else:
        problems += differences("reverse scan saved and continued", forward,
                                scan(driver, work, base + ".resumed", "resume", session))

    upper = scan(driver, work, base + ".from-middle", "scan", image, "--reverse", "--from", str(middle))
    problems += [f"from the middle: {path} is not found by the whole scan" for path, _, _ in upper.files - forward.files]
    # Sector 0 lies in front of every fixture's clusters: nothing is walked,
    # and what is recovered is what the volume gives without a scan.
    problems += differences("from sector 0", scan(driver, work, base + ".unscanned", "recover", image),
                            scan(driver, work, base + ".from-zero", "scan", image, "--reverse", "--from", "0"))
    return problems


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    driver, work, images = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(work, exist_ok=True)
    problems = {os.path.basename(image): check(driver, work, image) for image in images}
    for name, found in problems.items():
        print(f"{name}: {len(found)} problems", *("  " + problem for problem in found), sep="\n")
    return 1 if any(problems.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
