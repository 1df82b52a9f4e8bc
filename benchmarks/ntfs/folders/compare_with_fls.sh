#!/usr/bin/env bash
# The full listing of a large NTFS volume by orvicel-driver (mount, MFT pass,
# every entry listed recursively as JSON lines) timed against The Sleuth
# Kit's "fls -r -p" on the same image. Prints the entries each tool listed,
# the best of several timed runs of each (after one warm-up run, so the
# image is in the page cache; output to /dev/null) and the ratio
# driver time / fls time.
#
#   benchmarks/ntfs/folders/compare_with_fls.sh [driver]
#
#   driver   the orvicel-driver to time (default: build/linux's, brought up
#            to date first)
#   RUNS     timed runs per tool (default 3)
#   ORVICEL_BENCH_CACHE   where the image is kept (default
#            ~/.cache/orvicel/bench); made on the first run, which needs root
#            (loop device and FUSE), mkntfs and ntfs-3g, and takes a few
#            minutes
#
# The image: 768 MiB NTFS, 4 KiB clusters, 80,000 files in 890 folders three
# levels deep. Its file name carries a layout version: change the layout,
# bump the version, and the next run makes a new image.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${RUNS:-3}
cache=${ORVICEL_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvicel/bench}
image=$cache/ntfs-folders-80k-v1.img
driver=${1:-$root/build/linux/tests/driver/orvicel-driver}
# the system interpreter first, as the fixture scripts do: a version
# manager's shim can add a second to every call
python=$(command -v /usr/bin/python3 || command -v python3)

log() { printf '[compare_with_fls] %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }

command -v fls >/dev/null || die "fls not found (Debian package sleuthkit)"
if [ -z "${1:-}" ]; then
  # a no-op when it is up to date; never time a driver older than the code
  (cd "$root" && { [ -f build/linux/CMakeCache.txt ] || cmake --preset linux >/dev/null; } &&
    cmake --build --preset linux -j 6 --target orvicel-driver >/dev/null)
fi
[ -x "$driver" ] || die "no driver at $driver"

# Writes the volume into $1. A folder tree is prepared on the host by one
# Python process and copied onto the mounted volume by one cp: far faster
# than a tool call per file through FUSE. Sizes run from 1 byte to 24 KiB,
# so about a quarter of the files are resident in their MFT record and the
# rest have runs; no file is empty, as the MFT pass keeps no entry for a file
# without data and the counts below would differ for no reason.
make_image() (
  # shellcheck source=tests/fixtures/lib.sh
  . "$root/tests/fixtures/lib.sh"
  fx_need_root
  fx_init fls-bench
  img=$FX_WORK/volume.img
  truncate -s 768M "$img"
  mkntfs -F -q -T -c 4096 -s 512 -p 0 -H 0 -S 0 -L "ORVICEL BENCH" "$img" 2>/dev/null
  tree=$FX_WORK/tree
  "$FX_PY" - "$tree" <<'PY'
import os, sys
tree = sys.argv[1]
WORDS = "annual budget contract draft export invoice ledger minutes notes offer order plan receipt report scan summary".split()
EXTS = ["txt", "pdf", "docx", "xlsx", "jpg", "csv"]
n = 0
for a in range(1, 11):
    for y in range(2013, 2021):
        for b in range(1, 11):
            # One batch folder in five has a name outside ASCII, as names on real volumes do.
            batch = f"Lieferung {b:02d} – Übersicht" if b % 5 == 0 else f"Batch {b:02d}"
            folder = os.path.join(tree, f"Archive {a:02d}", f"Year {y}", batch)
            os.makedirs(folder)
            for i in range(100):
                n += 1
                w1, w2 = WORDS[n % len(WORDS)], WORDS[(n // 7) % len(WORDS)]
                name = f"{i:03d} {w1}" + (f" {w2} with a longer name" if n % 3 == 0 else "") + f".{EXTS[n % len(EXTS)]}"
                size = 24 * 1024 if n % 50 == 0 else 1 + (n * 37) % 1500 if n % 2 else 1 + (n * 97) % 9000
                tag = f"{a}/{y}/{b}/{i}\n".encode()
                with open(os.path.join(folder, name), "wb") as f:
                    f.write((tag * (size // len(tag) + 1))[:size])
PY
  fx_mount_image ntfs "$img"
  log "copying the tree onto the volume (a few minutes)"
  cp -r "$tree/." "$mnt/"
  fx_unmount "$mnt"
  mv "$img" "$1"
)

if [ ! -f "$image" ]; then
  log "making $image"
  mkdir -p "$cache"
  started=$(date +%s)
  make_image "$image.partial"
  mv "$image.partial" "$image"
  log "made in $(($(date +%s) - started)) s"
fi

# best_seconds COMMAND...: the shortest of $runs runs, output to /dev/null.
best_seconds() {
  local best="" i t0 t1 t
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    t=$((t1 - t0))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

work=$(mktemp -d /tmp/orvicel-compare-fls.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The warm-up runs also give the listings that are counted.
"$driver" list "$image" >"$work/driver.jsonl"
fls -r -p "$image" >"$work/fls.txt"
head -1 "$work/driver.jsonl" | grep -q '"listed":true' || die "the driver did not list the volume: $(head -1 "$work/driver.jsonl")"

# The two are held to the same paths below the root, system files aside:
# the driver lists the system files that have data ($MFT, $MFTMirr,
# $LogFile, $AttrDef, $Bitmap, $Boot, $UpCase) and the folder $Extend, one
# line each, after a first line about the volume; fls lists every system
# file, their named streams as lines of their own ($Secure:$SDS,
# $UpCase:$Info, $Extend/$Quota:$Q, ...), and the virtual folder
# $OrphanFiles with the reserved, unused MFT records 16-23 in it. Equal
# paths, not just equal counts: a folder one tool missed and a stray
# entry the other made up would cancel out in a count.
read -r driver_all driver_user fls_all fls_user differ < <("$python" - "$work/driver.jsonl" "$work/fls.txt" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    driver = [json.loads(line)["path"] for line in f.read().splitlines()[1:]]
with open(sys.argv[2], encoding="utf-8") as f:
    fls = ["/" + line.split("\t", 1)[1] for line in f.read().splitlines()]
def user(paths):
    return {p for p in paths if not p.startswith("/$")}
only_driver, only_fls = user(driver) - user(fls), user(fls) - user(driver)
for tool, paths in (("the driver", only_driver), ("fls", only_fls)):
    for p in sorted(paths)[:10]:
        print(f"only {tool} lists {p}", file=sys.stderr)
print(len(driver), len(user(driver)), len(fls), len(user(fls)), len(only_driver) + len(only_fls))
PY
) || die "cannot count the listings"

driver_s=$(best_seconds "$driver" list "$image")
fls_s=$(best_seconds fls -r -p "$image")

printf 'image     %s (%s MiB)\n' "$image" $(($(stat -c %s "$image") >> 20))
printf 'entries   driver %d (%d without system files), fls %d (%d without system files)\n' \
  "$driver_all" "$driver_user" "$fls_all" "$fls_user"
printf 'seconds   driver %s, fls %s (best of %d, page cache warm)\n' "$driver_s" "$fls_s" "$runs"
awk -v d="$driver_s" -v f="$fls_s" 'BEGIN { printf "ratio     driver / fls = %.2f\n", d / f }'
[ "$differ" -eq 0 ] || die "$differ paths are listed by one tool only: the timings do not compare like with like"
