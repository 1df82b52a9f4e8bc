#include "app/startup/source_mount.h"

namespace orvicel {

namespace {

bool recognised(FsKind kind) { return kind != FsKind::none && kind != FsKind::unrecognised; }

std::optional<FsKind> mountAs(MountedVolume& volume, VolumeTarget target, FsKind kind) {
  if (!mountPartition(volume, target, kind, MountLoad::tables).mounted) return std::nullopt;
  return volume.fsKind;
}

// NTFS is what such a volume most often was (a disk reformatted by Windows
// or wiped at its start); its deep scan finds FILE records anywhere.
void presetToNtfsOverride(DriveSettings& settings) {
  settings.overrideFileSystem = 1;
  settings.fileSystemIndex = overrideIndexOf(FsKind::ntfs);
}

}  // namespace

std::optional<FsKind> mountForExploring(MountedVolume& volume, VolumeTarget target, bool wholeDisk,
                                        const UnplacedVolumeSettings& askSettings) {
  // A kind the user named is the one placed, whatever the boot sector says;
  // the mount applies it.
  if (wholeDisk || userNamesTheKind(currentDriveSettings(volume))) return mountAs(volume, target, FsKind::detect);
  VolumeTarget probe = target;
  const bool opened = mountPartition(volume, probe, FsKind::detect, MountLoad::kindOnly).mounted;
  const FsKind found = volume.fsKind;
  volume.source->closeSource();
  if (!opened) return std::nullopt;
  if (recognised(found)) return mountAs(volume, target, FsKind::detect);
  for (const FsKind kind : kindsTriedWhenUnrecognised) {
    if (const std::optional<FsKind> mounted = mountAs(volume, target, kind)) return mounted;
  }
  DriveSettings& settings = currentDriveSettings(volume);
  presetToNtfsOverride(settings);
  if (!askSettings || !askSettings(settings)) settings.overrideFileSystem = 0;
  return mountAs(volume, target, FsKind::detect);
}

}  // namespace orvicel
