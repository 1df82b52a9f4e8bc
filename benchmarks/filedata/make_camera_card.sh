#!/usr/bin/env bash
# A camera card for Recover (DEFRAGMENTATION), written as a camera writes
# it: 186 pictures (ImageMagick JPEGs of 1.9 to 4.8 MP) and videos (FFmpeg
# MP4s) are taken in rounds; between rounds some are deleted in the
# camera, and the next round is written from the first free cluster on
# (on FAT32 the FSInfo hint cleared, as a camera that does not keep it;
# on exFAT after a fresh mount), so that a new file fills the holes and
# passes over the pictures kept between them. At the end 60 % of the
# files are deleted. The truth file says which files are deleted and what
# their bytes are; those deleted in the camera and written over are
# booked so.
# usage: make_camera_card.sh OUTPUT_FOLDER [NAME [MIB [fat32|exfat]]]
#   defaults: camera-card, 2304 MiB, fat32; clusters of 32 KiB. FAT32 is
#   written by mtools (no root); exFAT through exfat-fuse on a loop device
#   (root).
set -euo pipefail
export FX_OUT=$1
name=${2:-camera-card}
mib=${3:-2304}
kind=${4:-fat32}
. "$(dirname "$0")/../../tests/fixtures/lib.sh"
. "$(dirname "$0")/bench_volume.sh"
fx_init "$name"

img=$FX_OUT/$name.img
rm -f "$img"
bench_volume "$img" "$kind" "$mib" 32768 CAMERA 0CA3E2A0
made=$FX_WORK/made
mkdir -p "$made"
add_dir "/DCIM"

taken=0
take() { # one picture or video, written from where the allocator is
  local name
  taken=$((taken + 1))
  if ((taken % 5 == 0)); then
    name=MOV_$(printf %04d $taken).mp4
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=$((2 + taken % 3))" \
      -threads 1 -fflags +bitexact -flags +bitexact -c:v libx264 -preset veryfast -pix_fmt yuv420p "$made/$name"
  else
    name=IMG_$(printf %04d $taken).jpg
    local widths=(1600 2000 2400 2688)
    local width=${widths[$((taken % 4))]}
    convert -size "${width}x$((width * 3 / 4))" -seed "$taken" plasma: -strip -quality 92 "$made/$name"
  fi
  fx_put_made "/DCIM/$name" "$made/$name"
  printf '%s\n' "$name" >>"$FX_WORK/on-card"
}

# Rounds: pictures taken, then some deleted in the camera, whose clusters
# the next round fills first.
: >"$FX_WORK/on-card"
for round in 1 2 3 4 5 6; do
  for ((i = 0; i < 31; i++)); do take; done
  if ((round < 6)); then
    # Every third file of the card's second half goes: holes among kept files.
    mapfile -t files <"$FX_WORK/on-card"
    half=$((${#files[@]} / 2))
    : >"$FX_WORK/on-card"
    for ((i = 0; i < ${#files[@]}; i++)); do
      if ((i >= half && i % 3 == 1)); then
        remove "/DCIM/${files[$i]}"
        mark_overwritten "/DCIM/${files[$i]}"
      else
        printf '%s\n' "${files[$i]}" >>"$FX_WORK/on-card"
      fi
    done
    restart
  fi
done

# At the end 60 % of what the card holds is deleted.
mapfile -t files <"$FX_WORK/on-card"
for ((i = 0; i < ${#files[@]}; i++)); do
  if ((i % 5 < 3)); then remove "/DCIM/${files[$i]}"; fi
done

fx_truth_rows >"$FX_WORK/rows.out"
geometry=$(bench_geometry "$img" "$kind")
fx_write_truth "$FX_OUT/$name.truth.tsv" "$geometry
# $mib MiB $kind camera card, 32 KiB clusters, 186 pictures and videos taken in rounds between deletions" "$FX_WORK/rows.out"
