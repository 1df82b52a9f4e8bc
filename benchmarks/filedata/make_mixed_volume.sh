#!/usr/bin/env bash
# A volume of about 214 files as a user keeps them, for Recover
# (DEFRAGMENTATION): folders of text files and pictures, a quarter of them
# deleted, and among them deleted files of the common kinds that lie in 2
# to 9 pieces around other deleted files (each written from the first
# free cluster on after holes were made, passing over small JPEGs that
# are deleted since; tests/fixtures/lib.sh's fx_fragmented_group). FAT32
# holds 7 such files (Ogg, TIFF, PNG, BMP, MP4, MOV, AVI), exFAT 6 (MP3,
# two JPEGs, ZIP, text, Ogg).
# usage: make_mixed_volume.sh OUTPUT_FOLDER NAME fat32|exfat
#   FAT32 of 512 MiB (as few MiB would not make FAT32 clusters of 4 KiB) by
#   mtools (no root), exFAT of 256 MiB through
#   exfat-fuse on a loop device (root); clusters of 4 KiB.
set -euo pipefail
export FX_OUT=$1
name=$2
kind=$3
. "$(dirname "$0")/../../tests/fixtures/lib.sh"
. "$(dirname "$0")/bench_volume.sh"
fx_init "$name"

img=$FX_WORK/$name.img
if [ "$kind" = exfat ]; then
  bench_volume "$img" exfat 256 4096 MIXED 0214E0F0
  layout=("tone.mp3 6" "photo.jpg 3" "archive.zip 5" "notes.txt 1" "holiday.jpg 7" "tone.ogg 8")
else
  bench_volume "$img" fat32 512 4096 MIXED 0214F0F0
  layout=("tone.ogg 8" "scan.tif 2" "chart.png 2" "plain.bmp 2" "clip.mp4 4" "clip.mov 2" "clip.avi 3")
fi
made=$FX_WORK/made
fx_fragmented_made "$made"
convert -size 160x120 -seed 35 plasma:blue-yellow -strip -compress none "$made/scan.tif"

# The user's files: notes, letters and pictures, every fourth deleted at
# the end (deleted now, the files in pieces would be written over them).
add_dir "/Documents"
add_dir "/Pictures"
doomed=()
for ((i = 1; i <= 150; i++)); do
  if ((i % 3 == 0)); then
    path=/Pictures/picture-$i.jpg
    convert -size $((120 + i % 7 * 20))x$((90 + i % 5 * 15)) -seed "$i" plasma: -strip -quality 85 "$made/picture-$i.jpg"
    fx_put_made "$path" "$made/picture-$i.jpg"
  else
    path=/Documents/note-$i.txt
    add_file "$path" $((2000 + i * 211 % 30000)) text
  fi
  if ((i % 4 == 0)); then doomed+=("$path"); fi
done

add_dir "/Pieces"
for row in "${layout[@]}"; do
  read -r file holes <<<"$row"
  fx_fragmented_group "/Pieces" "$file" "$holes" restart
done
for row in "${layout[@]}"; do
  read -r file holes <<<"$row"
  fx_fragmented_delete /Pieces "$file" "$holes"
done
for path in "${doomed[@]}"; do remove "$path"; done
# A live file last in the folder: exfat-fuse would otherwise shrink the
# folder as its last entries are deleted.
add_file "/Pieces/kept at the end.txt" 700 text

fx_truth_rows >"$FX_WORK/rows.out"
[ "$kind" = exfat ] && fx_apply_times "$mnt"
geometry=$(bench_geometry "$img" "$kind")
mv "$img" "$FX_OUT/$name.img"
fx_write_truth "$FX_OUT/$name.truth.tsv" "$geometry
# $kind volume, 4 KiB clusters: folders of notes and pictures, and deleted files in 2 to 9 pieces around deleted JPEGs in /Pieces" "$FX_WORK/rows.out"
