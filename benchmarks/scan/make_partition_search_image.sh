#!/usr/bin/env bash
# The partition search benchmark's disk: MIB (default 1,024) MiB of
# pseudo-random bytes with an MBR-less FAT32 volume made by mkfs.fat at
# sector 2,048 over all but the last 24 MiB (1,000 MiB of the full disk; its
# structures over the noise, as a volume formatted over old data has) and an
# NTFS volume in the last 20 MiB whose boot sector is zeroed (found through
# its backup by the pass over the disk's end). The FAT32 volume has 4 KiB
# clusters where it is large enough to stay FAT32 with them (65,525
# clusters), else 512-byte ones, as on the small disk of the benchmark's
# smoke run. Made under another name first, so an interrupted run leaves no
# image a later one would take as complete.
#
# usage: make_partition_search_image.sh IMAGE [MIB]
set -euo pipefail

image=${1:?image}
disk_mib=${2:-1024}
[ "$disk_mib" -ge 64 ] || { echo "make_partition_search_image.sh: at least 64 MiB" >&2; exit 2; }
partial=$image.partial
ntfs=$image.ntfs
fat_kib=$(((disk_mib - 24) * 1024))
sectors_per_cluster=8
[ $((fat_kib * 2 / 8)) -ge 65525 ] || sectors_per_cluster=1
ntfs_start=$(((disk_mib - 20) * 2048))
head -c $((disk_mib << 20)) /dev/urandom >"$partial"
mkfs.fat -F 32 -S 512 -s "$sectors_per_cluster" -h 2048 --offset 2048 -n BENCH-FAT32 "$partial" "$fat_kib" >/dev/null
head -c $((20 << 20)) /dev/urandom >"$ntfs"
mkntfs -F -q -f -s 512 -p "$ntfs_start" -H 0 -S 0 -L BENCH-NTFS "$ntfs" 2>/dev/null
dd if="$ntfs" of="$partial" bs=512 seek="$ntfs_start" conv=notrunc status=none
dd if=/dev/zero of="$partial" bs=512 seek="$ntfs_start" count=1 conv=notrunc status=none
rm -f "$ntfs"
mv "$partial" "$image"
