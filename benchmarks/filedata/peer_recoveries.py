#!/usr/bin/env python3
"""The deleted files The Sleuth Kit (tsk_recover -e) and PhotoRec (every
file type, the whole volume) recover byte-exact from a volume image whose
truth file lists them, found anywhere in their output; a peer that is not
installed is left out.

usage: peer_recoveries.py IMAGE TRUTH_FILE WORK_DIR
"""
import csv
import hashlib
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


def digests_under(folder):
    found = set()
    for root, _dirs, files in os.walk(folder):
        for name in files:
            found.add(sha256_of(os.path.join(root, name)))
    return found


def deleted_rows(truth_file):
    with open(truth_file, encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("#")]
    return [r for r in csv.DictReader(lines, delimiter="\t")
            if r["kind"] == "file" and r["sha256"] != "-" and r["state"] in ("deleted", "deleted-in-pieces")]


PEERS = {
    "tsk_recover -e": lambda image, out: ["tsk_recover", "-e", image, out],
    "PhotoRec": lambda image, out: ["photorec", "/log", "/d", os.path.join(out, "recup"), "/cmd", image,
                                    "partition_none,fileopt,everything,enable,wholespace,search"],
}


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    image, truth_file, work = sys.argv[1:]
    rows = deleted_rows(truth_file)
    for peer, command in PEERS.items():
        if shutil.which(command("", "")[0]) is None:
            print("%s: %s not installed" % (os.path.basename(image), peer))
            continue
        out = os.path.join(work, peer.split()[0])
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        started = time.monotonic()
        subprocess.run(command(os.path.abspath(image), out), cwd=out, capture_output=True, check=True)
        elapsed = time.monotonic() - started
        found = digests_under(out)
        pieces = [r for r in rows if r["state"] == "deleted-in-pieces"]
        print("%s: %s byte-exact %d of %d deleted files (%d of %d in pieces), %.2f s"
              % (os.path.basename(image), peer, sum(r["sha256"] in found for r in rows), len(rows),
                 sum(r["sha256"] in found for r in pieces), len(pieces), elapsed))
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
