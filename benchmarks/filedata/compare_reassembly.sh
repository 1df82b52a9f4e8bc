#!/usr/bin/env bash
# Recover (DEFRAGMENTATION) against the plain recovery and the peers, on
# volumes of pictures, videos and documents whose deleted files lie in
# pieces: the deleted files each recovers byte-exact, and the time of each.
# The volumes are made on the first run by real tools (mtools, exfat-fuse,
# mkfs.fat, ImageMagick, FFmpeg, zip) and kept in ~/.cache/orvicel/bench:
# - camera-card-4g: 4 GiB FAT32 camera card, 32 KiB clusters, 186 pictures
#   and videos taken in rounds between deletions (make_camera_card.sh);
# - camera-card-4g-formatted: the same card quick-formatted by mkfs.fat,
#   deep scan first;
# - camera-card-exfat: a 512 MiB exFAT card of the same kind;
# - mixed-fat32, mixed-exfat: about 214 files each, deleted files of the
#   common kinds in 2 to 9 pieces among them (make_mixed_volume.sh).
# The exFAT volumes need root (a loop device and exfat-fuse). The peers,
# where installed: The Sleuth Kit's tsk_recover -e and PhotoRec
# (peer_recoveries.py).
#   compare_reassembly.sh [driver]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
driver=${1:-$root/build/linux/tests/driver/orvicel-driver}
cache=${ORVICEL_BENCH_CACHE:-$HOME/.cache/orvicel/bench}
mkdir -p "$cache"
made() { [ -f "$cache/$1.img" ] && [ -f "$cache/$1.truth.tsv" ]; }

made camera-card-4g || "$here/make_camera_card.sh" "$cache" camera-card-4g 4096 fat32
if ! made camera-card-4g-formatted; then
  cp --sparse=always "$cache/camera-card-4g.img" "$cache/camera-card-4g-formatted.img"
  mkfs.fat -F 32 -s 64 --invariant -i 0CA3E2A1 -n "CAMERA" "$cache/camera-card-4g-formatted.img" >/dev/null
  cp "$cache/camera-card-4g.truth.tsv" "$cache/camera-card-4g-formatted.truth.tsv"
fi
made camera-card-exfat || "$here/make_camera_card.sh" "$cache" camera-card-exfat 512 exfat
made mixed-fat32 || "$here/make_mixed_volume.sh" "$cache" mixed-fat32 fat32
made mixed-exfat || "$here/make_mixed_volume.sh" "$cache" mixed-exfat exfat

work=$(mktemp -d /tmp/orvicel-reassembly.XXXXXX)
trap 'rm -rf "$work"' EXIT
targets=(mixed-fat32:recover mixed-exfat:recover camera-card-4g:recover camera-card-4g-formatted:scan camera-card-exfat:recover)
for target in "${targets[@]}"; do
  image=${target%%:*}
  python3 "$root/tests/driver/check_reassembly.py" "$driver" "$cache" "$cache" "$work" "$target" || true
  rm -rf "${work:?}"/*
  python3 "$here/peer_recoveries.py" "$cache/$image.img" "$cache/$image.truth.tsv" "$work"
done
