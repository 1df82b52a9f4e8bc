// A partition whose first sector nothing recognises (a wiped or damaged
// boot sector) is imaged with the backup boot sector its file system keeps
// in that sector's place, so that the image mounts. A boot sector that the
// probe itself repairs from a backup, or recognises, is left as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvicel {

class DiskSource;

struct BootReplacement {
  std::vector<std::byte> sector;  // one sector of the source's size
  std::uint64_t from = 0;         // where it was read, relative to the partition
};

// For the partition the source is mounted on (its base at the partition's
// first sector, `totalSectors` long), by the file-system name its record
// gives: NTFS keeps its backup in the last sector, exFAT in sector 12,
// FAT32 in sector 6 (else 2) when that sector names FAT32. Nothing when the
// first sector is recognised, the name keeps no backup, or it cannot be read.
std::optional<BootReplacement> findBootReplacement(DiskSource& source, std::u16string_view fileSystemName,
                                                   std::uint64_t totalSectors);

}  // namespace orvicel
