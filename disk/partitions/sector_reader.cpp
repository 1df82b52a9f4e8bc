/*
 * Checks sector reads against the disk's capacity before passing them to DiskSectors::read; any
 * refusal or failed read gives an empty vector.
 */
#include "disk/partitions/sector_reader.h"

namespace orvicel {

std::vector<std::uint8_t> readDiskSectors(DiskSectors& disk, std::uint64_t first, std::uint32_t count) {
  const std::uint64_t capacity = disk.sectorCount();
  // Written as count > capacity − first, so first + count cannot overflow.
  if (count == 0 || first >= capacity || count > capacity - first) return {};
  std::vector<std::uint8_t> bytes(std::size_t{count} * disk.sectorBytes());
  if (!disk.read(first, count, bytes)) return {};
  return bytes;
}

std::vector<std::uint8_t> readDiskSector(DiskSectors& disk, std::uint64_t sector) {
  return readDiskSectors(disk, sector, 1);
}

}  // namespace orvicel
