// Mounting the source the user chose for exploring. A volume whose file
// system is recognised is mounted with its tables. One whose boot sector
// names nothing (wiped, damaged, or of a kind the tables mislabel) is tried
// as each file system the program reads, placed by its structures alone, so
// the user gets its files rather than a raw cluster space. A kind the user
// named in the drive's settings is placed instead of the kinds tried. A
// volume none of them places is still explored, as a raw cluster space that
// the deep scan and the carving walk whole, after the user has been offered
// its drive settings.
#pragma once

#include <functional>
#include <optional>

#include "disk/drive_settings.h"
#include "disk/fs_kind.h"
#include "disk/mount.h"
#include "disk/mounted_volume.h"

namespace orvicel {

// The kinds tried, in this order, on a volume whose kind is not recognised;
// the first that can be placed is mounted.
inline constexpr FsKind kindsTriedWhenUnrecognised[] = {FsKind::exfat, FsKind::fat16, FsKind::fat32, FsKind::exfat};

// Asked when no kind could be placed, with the volume's drive settings
// preset to "previously was another system", NTFS: true when the user took
// them (as they may have changed them), false when they cancelled.
using UnplacedVolumeSettings = std::function<bool(DriveSettings&)>;

// The kind mounted, or nothing when the source did not open (the mount has
// told the user why). A whole disk or image is mounted as it is. The
// volume's current drive settings are applied; when no kind is placed they
// are offered through `askSettings` first, and the volume is mounted with
// what the user took there, or with none of the kinds as a plain cluster
// space when they cancelled.
std::optional<FsKind> mountForExploring(MountedVolume& volume, VolumeTarget target, bool wholeDisk,
                                        const UnplacedVolumeSettings& askSettings);

}  // namespace orvicel
