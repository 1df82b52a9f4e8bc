// Boot sectors of any content at any sector: a find is never smaller than
// the least reported size and never starts past the sector it was met at.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "filesystems/ntfs/ntfs_partition_find.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  std::uint64_t sector = 0;
  std::memcpy(&sector, data, 8);
  const std::uint32_t sectorBytes = data[8] & 1 ? 512 : 4096;
  const std::span<const std::uint8_t> sectors(data + 9, size - 9);
  if (const auto find = orvicel::ntfsPartitionAt(sector, sectors, sectorBytes)) {
    if (find->sectorCount < orvicel::smallestFoundNtfsSectors || find->startSector > sector || find->startSector == 0)
      __builtin_trap();
  }
  return 0;
}
