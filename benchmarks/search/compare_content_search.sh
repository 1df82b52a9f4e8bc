#!/usr/bin/env bash
# The content search of the search in results timed against grep:
#
#   a FAT32 image of 512 MiB of text in 128 files of 4 MiB (mkfs.fat and
#   mtools, 4 KiB clusters), searched by orvicel-driver for a text it does
#   not hold, ignoring case (the search's default) and exactly, so every
#   byte of every file is read through the savers; beside it, "grep -r -l"
#   (and "grep -r -l -i") over the same files extracted into a folder, and
#   "cat" of the image as the machine's limit for reading the same bytes.
#
# Everything is read from the page cache: each side runs once to warm up,
# then RUNS times, and the median counts. The image and the folder stay in
# WORK for the next run.
#
#   benchmarks/search/compare_content_search.sh [driver]
#
#   RUNS (5), WORK (<build>/benchmark-data/content-search). Needs mkfs.fat, mtools.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
driver=${1:-$root/build/linux/tests/driver/orvicel-driver}
runs=${RUNS:-5}
work=${WORK:-$root/build/linux/benchmark-data/content-search}
python=$(command -v /usr/bin/python3 || command -v python3)
file_count=128
file_mib=4
absent="zebra quokka fjord"

log() { printf '[compare_content_search] %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }
[ -x "$driver" ] || die "no driver at $driver"
for tool in mkfs.fat mcopy grep; do command -v "$tool" >/dev/null || die "$tool not found"; done

image=$work/text-512MiB.img
files=$work/files
if [ ! -s "$image" ] || [ ! -d "$files" ]; then
  log "making $image and $files"
  rm -rf "$work" && mkdir -p "$files"
  # One 4 MiB page of words; each file is a header line of its own and then
  # that page, so no two files are the same.
  "$python" - "$files" "$file_count" "$file_mib" <<'PY'
import os, random, sys
folder, count, mib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
words = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike "
         "november oscar papa quebec romeo sierra tango uniform victor whiskey xray").split()
rng = random.Random(38)
page = bytearray()
while len(page) < mib << 20:
    page += (" ".join(rng.choices(words, k=12)) + "\n").encode()
for n in range(count):
    head = f"file {n:04d} of the content search benchmark\n".encode()
    with open(os.path.join(folder, f"text {n:04d}.txt"), "wb") as f:
        f.write(head + page[:(mib << 20) - len(head)])
PY
  mkfs.fat -C -F 32 -S 512 -s 8 "$image" $(( (file_count * file_mib + 48) * 1024 )) >/dev/null
  export MTOOLS_SKIP_CHECK=1
  mcopy -i "$image" -s "$files"/* ::/
fi
bytes=$((file_count * file_mib << 20))

# median of the RUNS timings of a command, in seconds (after one warm-up run)
timed() {
  "$@" >/dev/null 2>&1 || true
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}

report() { # NAME SECONDS
  printf '%-44s %8.3f s  %6.2f GB/s\n' "$1" "$2" "$(echo "$bytes / $2 / 1000000000" | bc -l)"
}

hits=$("$driver" search "$image" --content "$absent" | tail -1)
[ "$hits" = '{"end":"nothingFound","hits":0}' ] || die "the search found something: $hits"
report "cat of the image (the reading limit)" "$(timed cat "$image")"
report "orvicel-driver search, ignoring case" "$(timed "$driver" search "$image" --content "$absent")"
report "orvicel-driver search, exact case" "$(timed "$driver" search "$image" --content "$absent" --case)"
report "grep -r -l over the extracted files" "$(timed grep -r -l "$absent" "$files")"
report "grep -r -l -i over the extracted files" "$(timed grep -r -l -i "$absent" "$files")"
