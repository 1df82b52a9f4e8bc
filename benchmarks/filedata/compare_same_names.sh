#!/usr/bin/env bash
# Many files of one name recovered into one folder: a FAT32 volume of
# FILES files in FOLDERS folders that all hold the same NAMES names (made
# with mtools, no root), recovered flat by orvicel-driver (every file into
# the output folder, the copies of a name numbered, as a recovery of NTFS
# "Lost files" meets them) and by The Sleuth Kit's "tsk_recover -e" (which
# keeps the folders, so it never meets a taken name). What counts is the
# time per file written; both must write every file.
#
#   benchmarks/filedata/compare_same_names.sh [driver]
#
#   FOLDERS (200), NAMES (500), RUNS (3), WORK (/dev/shm/...)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
driver=${1:-$root/build/linux/tests/driver/orvicel-driver}
folders=${FOLDERS:-200}
names=${NAMES:-500}
runs=${RUNS:-3}
work=${WORK:-/dev/shm/orvicel-same-names-bench.$$}
python=$(command -v /usr/bin/python3 || command -v python3)

log() { printf '[compare_same_names] %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }
[ -x "$driver" ] || die "no driver at $driver"
for tool in mkfs.fat mcopy tsk_recover; do command -v "$tool" >/dev/null || die "$tool not found"; done

mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# Small files of distinct contents, so a copy written twice or lost shows.
"$python" - "$work/tree" "$folders" "$names" <<'PY'
import os, sys
tree, folders, names = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for f in range(folders):
    folder = os.path.join(tree, f"folder {f:03d}")
    os.makedirs(folder)
    for n in range(names):
        with open(os.path.join(folder, f"document {n:03d}.txt"), "w") as out:
            out.write(f"folder {f} document {n}\n")
PY
files=$((folders * names))
image=$work/same-names.img
# 512-byte clusters: one per file, and the volume stays small.
mkfs.fat -F 32 -s 1 -C "$image" $((files / 2 + files / 8 + 65536)) >/dev/null
log "writing $files files with mcopy"
mcopy -s -i "$image" "$work/tree/"* ::/
rm -rf "$work/tree"
cat "$image" >/dev/null

source "$root/benchmarks/filedata/best_of.sh"
output_files() { find "$1" -type f | wc -l; }

orvicel_flat() { "$driver" recover "$image" "$1" --flat; }
tsk_recover_all() { tsk_recover -e "$image" "$1"; }

ours=$(best_of output_files orvicel_flat)
theirs=$(best_of output_files tsk_recover_all)
"$python" - "$files" "$ours" "$theirs" <<'PY'
import sys
files, ours, theirs = int(sys.argv[1]), sys.argv[2].split(), sys.argv[3].split()
(ot, of), (tt, tf) = (float(ours[0]), int(ours[1])), (float(theirs[0]), int(theirs[1]))
ou, tu = ot / of * 1e6, tt / tf * 1e6
print(f"{files} files, the same names in every folder")
print(f"  orvicel flat   {ot:7.3f} s {of:7d} files {ou:6.1f} us/file")
print(f"  tsk_recover -e {tt:7.3f} s {tf:7d} files {tu:6.1f} us/file")
print(f"  orvicel/tsk time per file {ou / tu:5.2f}")
if of != files: print(f"  orvicel wrote {of} of {files} files")
PY
