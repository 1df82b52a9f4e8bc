#!/usr/bin/env bash
# The partition search benchmark's disk: 1 GiB of pseudo-random bytes with
# an MBR-less FAT32 volume of 1,000 MiB made by mkfs.fat at sector 2,048
# (its structures over the noise, as a volume formatted over old data has)
# and an NTFS volume in the last 20 MiB whose boot sector is zeroed (found
# through its backup by the pass over the disk's end). Made under another
# name first, so an interrupted run leaves no image a later one would take
# as complete.
#
# usage: make_partition_search_image.sh IMAGE
set -euo pipefail

image=${1:?image}
partial=$image.partial
ntfs=$image.ntfs
ntfs_start=$(((1 << 21) - 20 * 2048))
head -c $((1 << 30)) /dev/urandom >"$partial"
mkfs.fat -F 32 -S 512 -s 8 -h 2048 --offset 2048 -n BENCH-FAT32 "$partial" $((1000 * 1024)) >/dev/null
head -c $((20 << 20)) /dev/urandom >"$ntfs"
mkntfs -F -q -f -s 512 -p "$ntfs_start" -H 0 -S 0 -L BENCH-NTFS "$ntfs" 2>/dev/null
dd if="$ntfs" of="$partial" bs=512 seek="$ntfs_start" conv=notrunc status=none
dd if=/dev/zero of="$partial" bs=512 seek="$ntfs_start" count=1 conv=notrunc status=none
rm -f "$ntfs"
mv "$partial" "$image"
