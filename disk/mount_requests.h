// Mounts asked for by what they are for rather than by a file-system kind,
// so that the code asking names no kind.
#pragma once

#include <string_view>

#include "disk/mount.h"

namespace orvicel {

// Opens a whole image file and recognises the kind its first sector names,
// loading no tables: enough to list the image's partitions. True when opened.
inline bool openImageFile(MountedVolume& volume, std::u16string_view path) {
  return mountVolume(volume, {.where = {.imagePath = std::u16string(path)}, .kind = FsKind::detect,
                              .load = MountLoad::kindOnly})
      .mounted;
}

// Opens the target as a plain range of sectors, whatever it holds. True
// when opened.
inline bool mountPlainSectors(MountedVolume& volume, VolumeTarget& target) {
  return mountPartition(volume, target, FsKind::none, MountLoad::kindOnly).mounted;
}

// The same for writing: a partition repair or a backup written back. The
// device is opened so that no other handle shares it while it is open.
inline bool mountPlainSectorsForWriting(MountedVolume& volume, const VolumeTarget& target) {
  MountRequest request = partitionMountRequest(target, FsKind::none, MountLoad::kindOnly);
  request.access = platform::DeviceAccess::readWrite;
  return mountVolume(volume, request).mounted;
}

}  // namespace orvicel
