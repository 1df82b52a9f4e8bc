# Sourced by the benchmark volume makers after tests/fixtures/lib.sh:
# bench_volume IMG KIND MIB CLUSTER LABEL SERIAL makes an empty FAT32
# (mtools) or exFAT (exfat-fuse on a loop device, root) volume, and
# defines `restart`, after which the next file written starts at the
# first free cluster: the FSInfo hint cleared on FAT32 (as a camera that
# does not keep it), a fresh mount on exFAT.
bench_volume() {
  local img=$1 kind=$2 mib=$3 cluster=$4 label=$5 serial=$6
  if [ "$kind" = exfat ]; then
    fx_need_root
    truncate -s "${mib}M" "$img"
    mkfs.exfat -c "$cluster" -L "$label" "$img" >/dev/null
    tune.exfat -I "0x$serial" "$img" >/dev/null
    fx_mount_image exfat "$img"
    restart() {
      fx_unmount "$mnt"
      mount.exfat-fuse -o noatime "$FX_LOOP" "$mnt"
    }
  else
    mkfs.fat -C -F 32 -s $((cluster / 512)) --invariant -i "$serial" -n "$label" "$img" $((mib * 1024)) >/dev/null
    fx_use_mtools "$img"
    restart() { fat_clear_next_free_hint "$img"; }
  fi
}

# bench_geometry IMG KIND: the geometry line of the truth file, the exFAT
# volume unmounted first.
bench_geometry() {
  if [ "$2" = exfat ]; then
    fx_unmount "$mnt"
    exfat_geometry "$1"
  else
    fat_geometry "$1" fat32
  fi
}
