/*
 * Checks that the second exFAT boot region is intact and, if so, reports it as the copy of the
 * first. The region is read whole, and its boot sector must parse with the disk's sector size. Its
 * checksum sector must repeat the computed sum in every word.
 */
#include "filesystems/exfat/exfat_boot_record_copies.h"

#include <limits>

#include "core/little_endian.h"
#include "disk/partitions/sector_reader.h"
#include "filesystems/exfat/exfat_boot_sector.h"

namespace orvicel {
namespace {

constexpr std::uint32_t checksummedSectors = exfatBootRegionSectors - 1;

}  // namespace

std::uint32_t exfatBootRegionChecksum(std::span<const std::uint8_t> region, std::uint32_t sectorBytes) {
  std::uint32_t sum = 0;
  const std::size_t bytes = std::size_t{checksummedSectors} * sectorBytes;
  for (std::size_t i = 0; i < bytes && i < region.size(); ++i) {
    // Offsets count from the region's start, so all three fall in the boot sector.
    if (i == 106 || i == 107 || i == 112) continue;
    // Each step rotates the sum right by one bit and adds the byte.
    sum = ((sum & 1) != 0 ? 0x80000000u : 0) + (sum >> 1) + region[i];
  }
  return sum;
}

std::vector<BootRecordCopy> exfatBootRecordCopies(DiskSectors& disk, std::uint64_t start) {
  const std::uint32_t sectorBytes = disk.sectorBytes();
  // Guards start plus the two regions' 24 sectors against wrapping.
  if (start > std::numeric_limits<std::uint64_t>::max() - 2 * exfatBootRegionSectors) return {};
  const std::vector<std::uint8_t> region = readDiskSectors(disk, start + exfatBootRegionSectors, exfatBootRegionSectors);
  if (region.empty()) return {};
  const std::span<const std::uint8_t> boot(region.data(), sectorBytes);
  const std::optional<ExfatBootGeometry> geometry = parseExfatBootSector(boot);
  if (!geometry || geometry->bytesPerSector != sectorBytes) return {};
  // The checksum sector repeats the region's checksum in every word.
  const std::uint32_t checksum = exfatBootRegionChecksum(region, sectorBytes);
  const std::uint8_t* checksumSector = region.data() + std::size_t{checksummedSectors} * sectorBytes;
  for (std::size_t at = 0; at + 4 <= sectorBytes; at += 4)
    if (loadLittleEndian<std::uint32_t>(checksumSector + at) != checksum) return {};
  // The single copy: twelve sectors at offset 0, backed by the twelve at offset 12.
  return {{.part = BootRecordPart::bootSector,
           .offset = 0,
           .copyOffset = exfatBootRegionSectors,
           .sectors = exfatBootRegionSectors,
           .keptSectors = exfatBootRegionSectors}};
}

}  // namespace orvicel
