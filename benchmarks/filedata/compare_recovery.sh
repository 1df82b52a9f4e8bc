#!/usr/bin/env bash
# The whole-volume recovery of orvicel-driver timed against its peers:
#
#  1. every file (existing and deleted) of a FAT32, an exFAT and an NTFS
#     image of IMAGE_MIB holding about 200 files of a mixed corpus, against
#     The Sleuth Kit's "tsk_recover -e" on the same image;
#  2. 1,000 small files and one contiguous file of LARGE_MIB on FAT32,
#     against "cp -r" of the same files from the page cache.
#
# Images, outputs and the copy's source live in WORK (a tmpfs by default),
# so both sides read from memory and write to the same medium; each side
# runs once to warm up, then RUNS times, and the best time counts.
#
#   benchmarks/filedata/compare_recovery.sh [driver]
#
#   IMAGE_MIB (512), LARGE_MIB (1024), RUNS (3), WORK (/dev/shm/...)
#   The exFAT and NTFS images are written through FUSE (exfat-fuse,
#   ntfs-3g) on a loop device: root. Needs mkfs.fat, mtools, mkfs.exfat, mkntfs, tsk_recover.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
driver=${1:-$root/build/linux/tests/driver/orvicel-driver}
image_mib=${IMAGE_MIB:-512}
large_mib=${LARGE_MIB:-1024}
runs=${RUNS:-3}
work=${WORK:-/dev/shm/orvicel-recovery-bench.$$}
python=$(command -v /usr/bin/python3 || command -v python3)

log() { printf '[compare_recovery] %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }
[ -x "$driver" ] || die "no driver at $driver"
for tool in mkfs.fat mcopy mdel mkfs.exfat mount.exfat-fuse mkntfs ntfs-3g tsk_recover; do
  command -v "$tool" >/dev/null || die "$tool not found"
done
[ "$(id -u)" -eq 0 ] || die "needs root (FUSE) for the exFAT and NTFS images"

mkdir -p "$work"
mounted=""
loop=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null || true
  [ -n "$loop" ] && losetup -d "$loop" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A mixed corpus: sizes from a few hundred bytes to several MiB, compressible
# text and incompressible bytes, in a few folders; a file list of the ones
# to delete afterwards (one in four).
"$python" - "$work/corpus" "$work/delete.txt" <<'PY'
import os, random, sys
corpus, delete_list = sys.argv[1], sys.argv[2]
random.seed(7)
deleted = []
for n in range(200):
    folder = os.path.join(corpus, f"folder {n % 8}")
    os.makedirs(folder, exist_ok=True)
    kind = n % 4
    size = [random.randint(300, 20_000), random.randint(20_000, 400_000),
            random.randint(400_000, 2_000_000), random.randint(2_000_000, 5_000_000)][kind]
    name = f"file {n:03d}." + ["txt", "jpg", "pdf", "mp4"][kind]
    with open(os.path.join(folder, name), "wb") as f:
        f.write(os.urandom(size) if kind else (f"line {n} of a text file\n".encode() * (size // 24 + 1))[:size])
    if n % 4 == 1:
        deleted.append(f"folder {n % 8}/{name}")
open(delete_list, "w").write("\n".join(deleted) + "\n")
PY

make_fat32() {  # IMAGE
  mkfs.fat -F 32 -C "$1" $((image_mib * 1024)) >/dev/null
  mcopy -s -i "$1" "$work/corpus/"* ::/
  while read -r path; do [ -n "$path" ] && mdel -i "$1" "::/$path"; done <"$work/delete.txt"
}

make_fuse() {  # IMAGE MOUNT MKFS...
  local image=$1 mount_with=$2; shift 2
  truncate -s "${image_mib}M" "$image"
  "$@" "$image" >/dev/null 2>&1
  mkdir -p "$work/mnt"
  # FUSE file systems open a block device, not a file.
  loop=$(losetup -f --show "$image")
  "$mount_with" "$loop" "$work/mnt"
  mounted=$work/mnt
  cp -r "$work/corpus/." "$work/mnt/"
  while read -r path; do [ -n "$path" ] && rm "$work/mnt/$path"; done <"$work/delete.txt"
  umount "$work/mnt"
  mounted=""
  losetup -d "$loop"
  loop=""
}

source "$root/benchmarks/filedata/best_of.sh"
output_bytes() { du -sb "$1" | cut -f1; }

orvicel_recover() { "$driver" recover "$1" "$2"; }
tsk_recover_all() { tsk_recover -e "$1" "$2"; }

# The driver recovers what the explorer shows, which on NTFS includes the
# metafiles and, under "Lost files", every file a second time; so the
# comparison that counts is of throughput, bytes written per second.
report() {  # WHAT "OURS_SECONDS OURS_BYTES" "THEIRS_SECONDS THEIRS_BYTES"
  "$python" - "$@" <<'PY'
import sys
what, ours, theirs = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
(ot, ob), (tt, tb) = (float(ours[0]), int(ours[1])), (float(theirs[0]), int(theirs[1]))
orate, trate = ob / ot / 2**20, tb / tt / 2**20
print(f"{what}\n  orvicel {ot:7.3f} s {ob / 2**20:8.1f} MiB {orate:7.0f} MiB/s   peer {tt:7.3f} s {tb / 2**20:8.1f} MiB {trate:7.0f} MiB/s"
      f"   orvicel/peer throughput {orate / trate:5.2f}")
PY
}

for fs in fat32 exfat ntfs; do
  image=$work/$fs.img
  case $fs in
    fat32) make_fat32 "$image" ;;
    exfat) make_fuse "$image" mount.exfat-fuse mkfs.exfat ;;
    ntfs) make_fuse "$image" ntfs-3g mkntfs -F -q ;;
  esac
  cat "$image" >/dev/null
  ours=$(best_of output_bytes orvicel_recover "$image")
  theirs=$(best_of output_bytes tsk_recover_all "$image")
  report "$fs ${image_mib} MiB, 200 files vs tsk_recover -e" "$ours" "$theirs"
  rm -f "$image"
done

# 1,000 small files and one large contiguous file: copied first onto the
# fresh volume, so its clusters follow each other.
large=$work/large
mkdir -p "$large/small"
head -c $((large_mib * 1024 * 1024)) /dev/urandom >"$large/large.bin"
"$python" - "$large/small" <<'PY'
import os, random, sys
random.seed(3)
for n in range(1000):
    with open(os.path.join(sys.argv[1], f"small {n:04d}.bin"), "wb") as f:
        f.write(os.urandom(random.randint(500, 16_000)))
PY
image=$work/large.img
mkfs.fat -F 32 -C "$image" $(((large_mib + 64) * 1024)) >/dev/null
mcopy -i "$image" "$large/large.bin" ::/
mcopy -s -i "$image" "$large/small" ::/
cat "$image" >/dev/null
copy_tree() { cp -r "$large/." "$1/"; }
ours=$(best_of output_bytes orvicel_recover "$image")
theirs=$(best_of output_bytes copy_tree)
report "1,000 small + ${large_mib} MiB contiguous vs cp" "$ours" "$theirs"
