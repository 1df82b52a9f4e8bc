// Mounting the source the user chose for exploring. A volume whose file
// system is recognised is mounted with its tables. One whose boot sector
// names nothing (wiped, damaged, or of a kind the tables mislabel) is tried
// as each file system the program reads, placed by its structures alone, so
// the user gets its files rather than a raw cluster space. A kind the user
// named in the drive's settings is placed instead of the kinds tried.
#pragma once

#include <optional>

#include "disk/fs_kind.h"
#include "disk/mount.h"
#include "disk/mounted_volume.h"

namespace orvicel {

// The kinds tried, in this order, on a volume whose kind is not recognised;
// the first that can be placed is mounted.
inline constexpr FsKind kindsTriedWhenUnrecognised[] = {FsKind::exfat, FsKind::fat16, FsKind::fat32, FsKind::exfat};

// The kind mounted, or nothing when the source did not open or no kind
// could be placed. A whole disk or image is mounted as it is. The volume's
// current drive settings are applied.
std::optional<FsKind> mountForExploring(MountedVolume& volume, VolumeTarget target, bool wholeDisk);

}  // namespace orvicel
