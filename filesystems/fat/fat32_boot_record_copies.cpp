/*
 * Finds the boot record copies of a FAT32 volume. It reads sector 6 and accepts it only if that
 * sector parses as a FAT32 boot sector with the disk's sector size and names 6 as its own backup
 * sector. It may then add the FSInfo sector together with its copy six sectors further on. Each
 * part it reports covers one sector.
 */
#include "filesystems/fat/fat32_boot_record_copies.h"

#include <limits>

#include "core/little_endian.h"
#include "disk/partitions/sector_reader.h"
#include "filesystems/fat/fat_boot_sector.h"

namespace orvicel {
namespace {

constexpr std::uint64_t usualCopy = 6;
constexpr std::size_t fsInfoSectorField = 48;
constexpr std::size_t copySectorField = 50;
constexpr std::uint32_t fsInfoLeadSignature = 0x41615252;
constexpr std::uint32_t fsInfoStructSignature = 0x61417272;
constexpr std::uint32_t fsInfoTrailSignature = 0xAA550000;

bool isFsInfo(const std::vector<std::uint8_t>& sector) {
  // An FSInfo sector is recognised by three signatures, at bytes 0, 484 and 508, and needs at
  // least 512 bytes.
  return sector.size() >= 512 && loadLittleEndian<std::uint32_t>(sector.data()) == fsInfoLeadSignature &&
         loadLittleEndian<std::uint32_t>(sector.data() + 484) == fsInfoStructSignature &&
         loadLittleEndian<std::uint32_t>(sector.data() + 508) == fsInfoTrailSignature;
}

BootRecordCopy oneSector(BootRecordPart part, std::uint64_t offset, std::uint64_t copyOffset) {
  return {.part = part, .offset = offset, .copyOffset = copyOffset, .sectors = 1, .keptSectors = 1};
}

}  // namespace

std::vector<BootRecordCopy> fat32BootRecordCopies(DiskSectors& disk, std::uint64_t start, std::uint64_t volumeSectors) {
  // start + 12 must not overflow; the furthest sector read is start + 6 + fsInfo, and fsInfo stays
  // below 6.
  if (start > std::numeric_limits<std::uint64_t>::max() - 2 * usualCopy) return {};
  const std::vector<std::uint8_t> copy = readDiskSector(disk, start + usualCopy);
  const std::optional<FatBootGeometry> geometry = parseFat32BootSector(copy);
  // The boot copy must name itself: its backup-sector field at byte 50 must read 6.
  if (!geometry || geometry->bytesPerSector != disk.sectorBytes() ||
      loadLittleEndian<std::uint16_t>(copy.data() + copySectorField) != usualCopy)
    return {};
  std::vector<BootRecordCopy> copies{oneSector(BootRecordPart::bootSector, 0, usualCopy)};
  // The FSInfo lies among the reserved sectors before the copy, its own
  // copy as far behind the boot sector's.
  const std::uint16_t fsInfo = loadLittleEndian<std::uint16_t>(copy.data() + fsInfoSectorField);
  // The FSInfo sector must lie in 1..5, before the boot copy. When the volume size is known, its
  // copy must also fit inside the volume; a volumeSectors of 0 skips that check.
  if (fsInfo == 0 || fsInfo >= usualCopy || (volumeSectors != 0 && usualCopy + fsInfo >= volumeSectors)) return copies;
  const std::vector<std::uint8_t> current = readDiskSector(disk, start + fsInfo);
  if (current.empty() || isFsInfo(current) || !isFsInfo(readDiskSector(disk, start + usualCopy + fsInfo))) return copies;
  copies.push_back(oneSector(BootRecordPart::infoSector, fsInfo, usualCopy + fsInfo));
  return copies;
}

}  // namespace orvicel
