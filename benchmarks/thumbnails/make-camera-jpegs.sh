#!/usr/bin/env bash
# Makes the preview benchmark's input: a FAT32 image holding COUNT camera-like
# JPEG pictures in /DCIM, each with an Exif segment of its own (its number in
# the description), so no two files are equal. ImageMagick makes ten
# pictures; every file is one of them. By default they are of 3, 4, ... 12
# megapixels and their Exif segment carries a 160x120 thumbnail, as cameras
# write them; with --bare they are of 3 to 24 megapixels and carry no
# thumbnail, so every tile decodes the whole picture. The ten pictures are
# also left beside the image (OUT.img.pictures/), for the decoders' timing
# under Wine. Not committed: made at bench time into the build folder.
#
#   make-camera-jpegs.sh OUT.img [COUNT] [--bare]   (default 1000; mtools, no root)
#
# MEGAPIXELS="12" (a list) makes the pictures of those sizes only: the first
# screen of the Miniatures view is timed on forty 12-megapixel pictures.
set -euo pipefail
out=$1
count=${2:-1000}
bare=${3:-}
if [ "$bare" = --bare ]; then sizes="3 5 8 10 12 14 16 18 20 24"; else sizes="3 4 5 6 7 8 9 10 11 12"; fi
sizes=${MEGAPIXELS:-$sizes}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/orvicel-camera-jpegs.XXXXXX)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null

for mp in $sizes; do
  # 4:3 pictures of about `mp` megapixels, a texture over a smooth plasma
  # so that the JPEG is as large as a camera's (2 to 3 bits a pixel).
  width=$(( $(printf '%.0f' "$(echo "sqrt($mp * 1000000 * 4 / 3)" | bc -l)") / 16 * 16 ))
  height=$(( width * 3 / 4 ))
  convert -size 256x192 -seed "$mp" plasma:teal-gold +noise Gaussian "$work/tile.png"
  convert -size "${width}x${height}" -seed "$mp" plasma:orange-navy "$work/tile.png" -compose overlay -composite \
    -quality 90 "$work/base-$mp.jpg"
  convert "$work/base-$mp.jpg" -thumbnail 160x120 -quality 80 "$work/thumb-$mp.jpg"
done

mkdir -p "$work/DCIM"
rm -rf "$out.pictures" && mkdir -p "$out.pictures"
cp "$work"/base-*.jpg "$out.pictures/"
python3 - "$work" "$count" "$here/../../tests/fixtures" "$bare" "$sizes" <<'PY'
import struct, sys
work, count, bare, sizes = sys.argv[1], int(sys.argv[2]), sys.argv[4] == "--bare", [int(s) for s in sys.argv[5].split()]
sys.path.insert(0, sys.argv[3])
from camera_files import ifd_bytes, strip_app0, ASCII, LONG, SHORT

def with_exif(jpeg, thumbnail, description):
    ifd0_entries = [(0x010E, ASCII, 0, description), (0x010F, ASCII, 0, "Orvicel"), (0x0110, ASCII, 0, "Bench Camera")]
    if thumbnail is None:
        body = b"Exif\x00\x00II*\x00" + struct.pack("<I", 8) + ifd_bytes(8, ifd0_entries, 0)
        return b"\xff\xd8\xff\xe1" + struct.pack(">H", len(body) + 2) + body + strip_app0(jpeg)[2:]
    ifd0 = ifd_bytes(8, ifd0_entries, 0)
    ifd1_at = 8 + len(ifd0)
    ifd0 = ifd_bytes(8, ifd0_entries, ifd1_at)
    thumb_at = ifd1_at + 2 + 3 * 12 + 4
    ifd1 = ifd_bytes(ifd1_at, [(0x0103, SHORT, 1, 6), (0x0201, LONG, 1, thumb_at), (0x0202, LONG, 1, len(thumbnail))])
    body = b"Exif\x00\x00II*\x00" + struct.pack("<I", 8) + ifd0 + ifd1 + thumbnail
    return b"\xff\xd8\xff\xe1" + struct.pack(">H", len(body) + 2) + body + strip_app0(jpeg)[2:]

bases = {mp: (open(f"{work}/base-{mp}.jpg", "rb").read(),
              None if bare else open(f"{work}/thumb-{mp}.jpg", "rb").read())
         for mp in sizes}
for i in range(count):
    jpeg, thumbnail = bases[sizes[i % len(sizes)]]
    with open(f"{work}/DCIM/IMG_{i:04d}.JPG", "wb") as f:
        f.write(with_exif(jpeg, thumbnail, f"Picture {i:04d}"))
PY

bytes=$(du -sb "$work/DCIM" | cut -f1)
# 4 KiB clusters; FAT32 needs 65,525 of them at least.
mib=$(( bytes / 1048576 * 11 / 10 + 64 ))
if [ "$mib" -lt 300 ]; then mib=300; fi
rm -f "$out"
mkfs.fat -C -F 32 -s 8 --invariant -n "CAMERA" "$out" $(( mib * 1024 )) >/dev/null
mcopy -s -i "$out" "$work/DCIM" ::/
echo "$out: $count pictures, $(( bytes / 1048576 )) MiB of JPEG in a $mib MiB FAT32 image"
