"""What the comparison scripts share: running PhotoRec over an image,
timing commands from the page cache, and counting byte-exact output."""
import argparse
import collections
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SAMPLES = os.path.join(ROOT, "tests/fixtures/carving/samples")


def sample_digests():
    """{sample file name without .xz: SHA-256} from the samples' truth file."""
    digests = {}
    with open(os.path.join(ROOT, "tests/fixtures/carving/samples.truth.tsv")) as rows:
        next(rows)
        for row in rows:
            name, _kind, _size, sha = row.rstrip("\n").split("\t")
            digests[name] = sha
    return digests


def digest_of(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def warm(path):
    """Reads a file into the page cache."""
    with open(path, "rb") as data:
        while data.read(1 << 24):
            pass


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def timed(command, **options):
    """Runs a command to its end; (seconds, completed process)."""
    start = time.perf_counter()
    run = subprocess.run(command, capture_output=True, text=True, **options)
    return time.perf_counter() - start, run


def photorec(image, out):
    """PhotoRec with every file type over the whole image as one
    unpartitioned space; (seconds, [(first sector, file)]), the sector read
    from the start of its file names."""
    command = ["photorec", "/log", "/d", os.path.join(out, "recup"), "/cmd", image,
               "partition_none,fileopt,everything,enable,wholespace,search"]
    # It writes photorec.log into the folder it runs in.
    seconds, run = timed(command, cwd=out)
    if run.returncode != 0:
        raise RuntimeError(f"photorec failed ({run.returncode})")
    found = []
    for folder, _dirs, files in os.walk(out):
        if not os.path.basename(folder).startswith("recup."):
            continue
        for name in files:
            match = re.match(r"f(\d+)", name)
            if match:
                found.append((int(match.group(1)), os.path.join(folder, name)))
    return seconds, found


def best_times(tools, runs):
    """Runs each tool (name: function of a run number returning seconds)
    once to warm up, then `runs` times, alternating; {name: best seconds}."""
    best = {name: float("inf") for name in tools}
    for run in range(runs + 1):
        for name, tool in tools.items():
            seconds = tool(run)
            if run > 0:
                best[name] = min(best[name], seconds)
    return best


def exact_by_content(files, expected):
    """How many of `files` are whole copies of an expected file, each
    expected copy matched once: `expected` counts the copies per SHA-256."""
    left = collections.Counter(expected)
    hits = 0
    for path in files:
        digest = digest_of(path)
        if left[digest] > 0:
            left[digest] -= 1
            hits += 1
    return hits


def comparison_arguments(doc, option, choices, tools):
    """The options every comparison takes: which of `choices` to run
    (--OPTION, repeatable; all by default), --build, --driver, --runs and
    --work. Stops when one of `tools` is not installed."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--" + option, action="append", choices=choices, dest="chosen")
    parser.add_argument("--build", default=os.path.join(ROOT, "build/linux"))
    parser.add_argument("--driver")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--work")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs counts the timed runs after the warm-up: at least 1")
    args.chosen = args.chosen or choices
    args.driver = args.driver or os.path.join(args.build, "tests/driver/orvicel-driver")
    for tool in tools:
        if not shutil.which(tool):
            sys.exit(f"{tool} not found")
    return args


def run_each(args, compare):
    """compare(choice, args, work folder) for every choice, in --work or in a
    fresh folder of /dev/shm removed afterwards."""
    work = args.work or tempfile.mkdtemp(prefix="orvicel-compare-", dir="/dev/shm")
    try:
        for choice in args.chosen:
            compare(choice, args, work)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
