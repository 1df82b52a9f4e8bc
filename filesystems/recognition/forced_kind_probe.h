// A whole disk whose first sector names no file system may still hold one
// from its first sector on, its boot sector and the copies of it gone. The
// kinds whose readers can locate their structures without a boot sector
// (FileSystemOpener::forcibleKinds: exFAT, FAT16, FAT32) are each forced on
// the whole disk in turn, in the table's order; a kind counts
// only where its reader found real structures of a volume that starts at
// the disk's first sector:
// - the forced mount located them: a FAT whose first entries carry the
//   media byte and end marks, with the layout and root folder it implies
//   (for exFAT also its cluster heap), so zeros and noise never count;
// - no boot sector of any file system (nor a backup copy of one) stands
//   between the disk's first sector and the data area found. One there
//   means the structures are those of a later volume, which the search
//   meets through that boot sector itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "disk/mount.h"
#include "disk/mounted_volume.h"

namespace orvicel {

// The list names of the finds ("EXFAT(-)", "FAT16(-)", "FAT32(-)"), in the
// order they are tried; none when the disk's first sector (or a backup of
// it) names a file system. `volume` is mounted and closed again in turn.
std::vector<std::u16string> forcedKindFinds(MountedVolume& volume, const VolumeTarget& wholeDisk);

// Whether a found volume's file-system name is one of those list names: a
// whole disk found by its structures alone.
bool isForcedKindFind(std::u16string_view fileSystemName);

}  // namespace orvicel
