#!/usr/bin/env python3
"""The driver's usage text names every command the driver runs.

Run without words, the driver prints its usage and exits with 2; every
command a script can give it must appear there as "orvicel-driver <command>".

usage: check_usage.py DRIVER
"""
import subprocess
import sys

COMMANDS = ["list", "recover", "measure", "partitions", "carve", "scan", "resume", "thumbnail", "image",
            "backup", "restore", "repair", "search"]


def main():
    run = subprocess.run([sys.argv[1]], capture_output=True, text=True, timeout=60)
    if run.returncode != 2:
        print(f"the driver without words exited with {run.returncode}, not 2")
        return 1
    missing = [c for c in COMMANDS if f"orvicel-driver {c} " not in run.stderr and f"orvicel-driver {c}|" not in run.stderr]
    if missing:
        print("the usage text does not name: " + ", ".join(missing))
        print(run.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
