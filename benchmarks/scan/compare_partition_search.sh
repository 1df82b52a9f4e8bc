#!/usr/bin/env bash
# The partition search of a page-cached 1 GiB disk image, DEEP and FAST, by
# orvicel-driver, against reading the same image with cat (the machine's
# limit), with the largest resident memory of each run, and TestDisk's
# analysis of the same image beside them when testdisk is installed.
#
# The image is make_partition_search_image.sh's (the benchmark
# partition_search_bench reads the same). Each run's time includes the
# driver's start-up; partition_search_bench measures the search alone.
#
# usage: compare_partition_search.sh [driver]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
driver=${1:-$root/build/linux/tests/driver/orvicel-driver}
data=$root/build/linux/benchmark-data
image=$data/partition-search-1GiB.img
mkdir -p "$data"

[ -f "$image" ] || "$(dirname "$0")/make_partition_search_image.sh" "$image"

bytes=$(stat -c %s "$image")
cat "$image" >/dev/null # into the page cache

# run LABEL COMMAND...: best wall time of three runs and the largest resident set.
run() {
  local label=$1
  shift
  python3 - "$label" "$bytes" "$@" <<'PY'
import os, subprocess, sys, time
label, size, command = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
best, rss = None, 0
for _ in range(3):
    began = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    spent = time.perf_counter() - began
    if status != 0:
        sys.exit(f"{label}: exit status {status}")
    best = spent if best is None else min(best, spent)
    rss = max(rss, usage.ru_maxrss / 1024)
print(f"{label:<28} {best:8.3f} s  {size / best / 1e9:8.2f} GB/s  max RSS {rss:6.1f} MiB")
PY
}

echo "image: $image ($bytes bytes, page-cached)"
run "cat (limit)" cat "$image"
run "orvicel DEEP DETECT" "$driver" partitions "$image" --deep
run "orvicel FAST DETECT" "$driver" partitions "$image" --fast
if command -v testdisk >/dev/null; then
  log=$(mktemp -d)
  (cd "$log" && run "testdisk analyze" testdisk /log /cmd "$image" analyze)
  rm -rf "$log"
else
  echo "testdisk: not installed (Debian package testdisk)"
fi
echo "found (DEEP):"
"$driver" partitions "$image" --deep
echo "found (FAST):"
"$driver" partitions "$image" --fast
