#include "disk/partitions/source_sectors.h"

namespace orvicel {

std::uint64_t SourceSectors::sectorCount() const {
  const std::uint64_t sectors = source_.sourceSectorCount();
  return sectors == noSector ? 0 : sectors;
}

bool SourceSectors::read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) {
  return source_.readSectorsAt(first, std::as_writable_bytes(out), count, 0) == ReadOutcome::read;
}

}  // namespace orvicel
