/*
 * Looks for NTFS boot sectors in the sectors just before a partition. The range is worked out from
 * the partition's start and the buffer's room, read in one call, and then each sector is tried as
 * a boot sector. Every volume found is reported to the found partitions.
 */
#include "scan/deep/ntfs_boot_probe.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace orvicel {

SectorRange precedingSectorRange(std::uint64_t partitionStart, std::uint32_t bufferSectors) {
  // Example: a start of 40 with room for 100 sectors gives count min(100, 39) = 39, so sectors 1
  // to 39. A start of 0 takes the 0 branch, so `partitionStart - 1` never wraps.
  const std::uint64_t count = std::min<std::uint64_t>(bufferSectors, partitionStart == 0 ? 0 : partitionStart - 1);
  return {partitionStart - count, static_cast<std::uint32_t>(count)};
}

PrecedingSectors readPrecedingSectors(DiskSource& disk, std::uint64_t partitionStart, std::span<std::uint8_t> buffer) {
  const std::uint32_t sectorBytes = disk.sourceBytesPerSector();
  if (sectorBytes == 0) return {};
  // The buffer's sector count is capped at the uint32 range, so a very large buffer cannot
  // overflow it.
  const auto bufferSectors = static_cast<std::uint32_t>(std::min<std::size_t>(buffer.size() / sectorBytes, std::numeric_limits<std::uint32_t>::max()));
  const SectorRange range = precedingSectorRange(partitionStart, bufferSectors);
  if (range.count == 0) return {};
  const auto bytes = buffer.first(std::size_t{range.count} * sectorBytes);
  // Any outcome but a full read gives the empty result, with bytesPerSector left at its default.
  if (disk.readSectorsAt(range.first, std::as_writable_bytes(bytes), range.count, 0) != ReadOutcome::read) return {};
  return {range.first, sectorBytes, bytes};
}

void probeSectorsForNtfsBoot(const NtfsBootProbe& probe) {
  const PrecedingSectors& sectors = probe.sectors;
  if (sectors.bytesPerSector == 0) return;
  const std::size_t count = sectors.bytes.size() / sectors.bytesPerSector;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t sector = sectors.firstSector + i;
    // Each sector is handed the rest of the buffer from its own start, so the parser can also see
    // the sectors that follow it.
    const auto from = sectors.bytes.subspan(i * sectors.bytesPerSector);
    if (const auto find = ntfsPartitionAt(sector, from, sectors.bytesPerSector)) {
      probe.found.ntfsPartitionFound(*find, true);
    }
  }
}

}  // namespace orvicel
