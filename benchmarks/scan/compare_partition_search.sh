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
# Then each fixture disk the tools damaged (tests/fixtures/search-*.img, as
# the build extracts them): what DEEP finds beside what TestDisk's analysis
# finds, with the time of each.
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
# testdisk_found IMAGE: TestDisk's analysis in a folder of its own (it
# writes testdisk.log where it runs), timed; the partitions it would write.
testdisk_found() {
  local log
  log=$(mktemp -d)
  (cd "$log" && run "testdisk analyze" testdisk /log /cmd "$1" analyze)
  # The log holds every run's list; the last one is shown.
  awk '/^interface_write\(\)/ { block = ""; on = 1; next } on && /^$/ { on = 0 } on { block = block $0 "\n" }
       END { printf "%s", block }' "$log/testdisk.log"
  rm -rf "$log"
}

have_testdisk=$(command -v testdisk || true)
[ -n "$have_testdisk" ] && testdisk_found "$image"
[ -n "$have_testdisk" ] || echo "testdisk: not installed (Debian package testdisk)"
echo "found (DEEP):"
"$driver" partitions "$image" --deep
echo "found (FAST):"
"$driver" partitions "$image" --fast

for disk in "$root"/build/linux/fixtures/search-*.img; do
  options=()
  case $disk in *-4k.img) options=(--sector-bytes 4096) ;; esac
  echo
  echo "== $(basename "$disk")"
  bytes=$(stat -c %s "$disk")
  run "orvicel DEEP DETECT" "$driver" partitions "$disk" --deep "${options[@]}"
  "$driver" partitions "$disk" --deep "${options[@]}"
  [ -n "$have_testdisk" ] && testdisk_found "$disk"
done
