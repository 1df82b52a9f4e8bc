#include "app/startup/source_mount.h"

namespace orvicel {

namespace {

bool recognised(FsKind kind) { return kind != FsKind::none && kind != FsKind::unrecognised; }

std::optional<FsKind> mountAs(MountedVolume& volume, VolumeTarget target, FsKind kind) {
  if (!mountPartition(volume, target, kind, MountLoad::tables).mounted) return std::nullopt;
  return volume.fsKind;
}

}  // namespace

std::optional<FsKind> mountForExploring(MountedVolume& volume, VolumeTarget target, bool wholeDisk) {
  // A kind the user named is the one placed, whatever the boot sector says;
  // the mount applies it.
  if (wholeDisk || userNamesTheKind(currentDriveSettings(volume))) return mountAs(volume, target, FsKind::detect);
  VolumeTarget probe = target;
  const bool opened = mountPartition(volume, probe, FsKind::detect, MountLoad::kindOnly).mounted;
  const FsKind found = volume.fsKind;
  volume.source->closeSource();
  if (opened && recognised(found)) return mountAs(volume, target, FsKind::detect);
  for (const FsKind kind : kindsTriedWhenUnrecognised) {
    if (const std::optional<FsKind> mounted = mountAs(volume, target, kind)) return mounted;
  }
  return std::nullopt;
}

}  // namespace orvicel
