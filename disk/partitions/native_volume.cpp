/*
 * Tells whether a boot sector found at a volume's start is its backup, by reading four table bytes
 * where they would lie were the volume `distance` sectors earlier.
 */
#include "disk/partitions/native_volume.h"

#include <vector>

#include "disk/partitions/volume_bytes.h"

namespace orvicel {

bool foundAtOwnBackup(const VolumeBytes& volume, std::uint64_t tableOffset, std::uint64_t distance,
                      std::uint32_t sectorBytes, std::uint8_t fill) {
  const std::uint64_t back = distance * sectorBytes;
  // These two guards keep both the byte offset and the volume's real start from going below zero.
  if (tableOffset < back || volume.start() < back / volume.disk().sectorBytes()) return false;
  const std::vector<std::uint8_t> table = volume.read(tableOffset - back, 4);
  return table.size() == 4 && table[0] == 0xF8 && table[3] == fill;
}

}  // namespace orvicel
