/*
 * Turns volume-relative byte offsets into whole-sector disk reads, and converts sector counts
 * between the volume's and the disk's sector sizes.
 */
#include "disk/partitions/volume_bytes.h"

#include <limits>

namespace orvicel {

std::vector<std::uint8_t> VolumeBytes::read(std::uint64_t offset, std::size_t length) const {
  const std::uint32_t sectorBytes = disk_.sectorBytes();
  if (length == 0 || length > maxProbeReadBytes || sectorBytes == 0) return {};
  const std::uint64_t firstSector = offset / sectorBytes;
  // Refuses an offset whose sector, added to the volume's start, would pass 2^64.
  if (firstSector > std::numeric_limits<std::uint64_t>::max() - start_) return {};
  const std::size_t within = static_cast<std::size_t>(offset % sectorBytes);
  // Worked example: 512-byte sectors, offset 1,000, length 100: first sector 1, within 488,
  // sectors (488 + 100 + 511) / 512 = 2, and bytes 488 to 587 of that pair are returned.
  const auto sectors = static_cast<std::uint32_t>((within + length + sectorBytes - 1) / sectorBytes);
  std::vector<std::uint8_t> bytes = readDiskSectors(disk_, start_ + firstSector, sectors);
  if (bytes.empty()) return {};
  return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(within),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(within + length));
}

std::uint64_t VolumeBytes::inDiskSectors(std::uint64_t sectors, std::uint32_t volumeSectorBytes) const {
  const std::uint32_t diskBytes = disk_.sectorBytes();
  // Smaller volume sectors divide and round down: on a 4,096-byte disk, 9 sectors of 512 bytes
  // become 1.
  if (volumeSectorBytes < diskBytes) return sectors / (diskBytes / volumeSectorBytes);
  const std::uint64_t factor = volumeSectorBytes / diskBytes;
  // Saturates at the largest value rather than wrapping the product.
  return sectors > std::numeric_limits<std::uint64_t>::max() / factor ? std::numeric_limits<std::uint64_t>::max()
                                                                     : sectors * factor;
}

}  // namespace orvicel
