/*
 * Plans the writes that restore a damaged volume boot record from the copy its file system keeps.
 * bootRecordWrites reads the volume's first sector and returns an empty plan when it is still a
 * boot sector of the recorded kind. Otherwise it passes the current bytes to the NTFS, FAT32 or
 * exFAT planner. That planner checks the copy and returns PlannedWrites carrying the before and
 * after bytes. nullopt means the sector is damaged but no copy passed the checks.
 */
#include "scan/partition_repair/boot_copies.h"

#include <algorithm>

#include "core/little_endian.h"
#include "disk/file_system_opener.h"
#include "scan/partition_repair/backup_file.h"

namespace orvicel {
namespace {

// The exFAT backup region follows the 12-sector main region directly, so the copy starts 12
// sectors past the volume start.
constexpr std::uint32_t exfatBootRegionSectors = 12;
constexpr std::uint32_t fsInfoLeadSignature = 0x41615252;
constexpr std::uint32_t fsInfoStructSignature = 0x61417272;
constexpr std::uint32_t fsInfoTrailSignature = 0xAA550000;

// Any name other than these three gives none, and bootRecordWrites then plans nothing.
FsKind kindOf(const VolumeRecord& volume) {
  const std::u16string name = volume.fileSystemName.get();
  if (name == u"NTFS") return FsKind::ntfs;
  if (name == u"FAT32") return FsKind::fat32;
  if (name == u"EXFAT") return FsKind::exfat;
  return FsKind::none;
}

PlannedWrite copyWrite(RepairStep step, std::uint64_t target, std::uint64_t copy, std::vector<std::uint8_t> before,
                       std::vector<std::uint8_t> after, std::uint32_t sectors) {
  PlannedWrite write;
  write.step = step;
  write.firstSector = target;
  write.sectorCount = sectors;
  write.copiedFrom = copy;
  write.before = std::move(before);
  write.after = std::move(after);
  return write;
}

// An FSInfo sector carries three signatures, at offsets 0, 484 and 508. A sector shorter than 512
// bytes never counts as one.
bool isFsInfo(const std::vector<std::uint8_t>& sector) {
  return sector.size() >= 512 && loadLittleEndian<std::uint32_t>(sector.data()) == fsInfoLeadSignature &&
         loadLittleEndian<std::uint32_t>(sector.data() + 484) == fsInfoStructSignature &&
         loadLittleEndian<std::uint32_t>(sector.data() + 508) == fsInfoTrailSignature;
}

// NTFS keeps its copy in the sector behind the volume's last, whose number
// of sectors the copy itself gives; a probe's size may count that sector
// or not, so both places are tried.
std::optional<std::vector<PlannedWrite>> ntfsWrites(DiskSectors& disk, const VolumeRecord& volume,
                                                    std::vector<std::uint8_t> before) {
  const std::uint64_t start = volume.startSector.get();
  const std::uint64_t count = volume.sectorCount.get();
  // When count is 1 the second offset is 0, the boot sector itself, and it is skipped.
  for (const std::uint64_t offset : {count, count - 1}) {
    if (offset == 0 || !ntfsCopyAt(disk, start, offset)) continue;
    std::vector<std::uint8_t> copy = readDiskSector(disk, start + offset);
    if (copy.empty()) continue;
    PlannedWrite write = copyWrite(RepairStep::bootSector, start, start + offset, std::move(before), std::move(copy), 1);
    // The area is the backup's boot area in sectors, and at least one even when a sector is larger
    // than backupAreaBytes.
    write.areaSectors = std::max<std::uint32_t>(1, backupAreaBytes / disk.sectorBytes());
    return std::vector{std::move(write)};
  }
  return std::nullopt;
}

std::optional<std::vector<PlannedWrite>> fat32Writes(DiskSectors& disk, const VolumeRecord& volume,
                                                     std::vector<std::uint8_t> before) {
  const std::uint64_t start = volume.startSector.get();
  const std::uint64_t count = volume.sectorCount.get();
  constexpr std::uint64_t usualCopy = 6;
  std::vector<std::uint8_t> copy = readDiskSector(disk, start + usualCopy);
  // The copy must name itself where it lies, and its FSInfo inside the
  // reserved sectors before the copy.
  if (copy.empty() || bootSectorKind(copy) != FsKind::fat32) return std::nullopt;
  // Offset 50 holds the backup boot sector's number. The copy must name sector 6, the place it was
  // read from.
  if (loadLittleEndian<std::uint16_t>(copy.data() + 50) != usualCopy) return std::nullopt;
  // Offset 48 holds the FSInfo sector's number, relative to the volume start.
  const std::uint16_t fsInfo = loadLittleEndian<std::uint16_t>(copy.data() + 48);
  std::vector<PlannedWrite> writes{
      copyWrite(RepairStep::bootSector, start, start + usualCopy, std::move(before), std::move(copy), 1)};
  // The FSInfo copy lies at 6 + fsInfo, so fsInfo must be nonzero and below 6, and the copy must
  // fall inside the volume. Otherwise only the boot sector is planned. For example, fsInfo 1
  // repairs sector 1 from sector 7.
  if (fsInfo == 0 || fsInfo >= usualCopy || usualCopy + fsInfo >= count) return writes;
  std::vector<std::uint8_t> current = readDiskSector(disk, start + fsInfo);
  std::vector<std::uint8_t> fsInfoCopy = readDiskSector(disk, start + usualCopy + fsInfo);
  // FSInfo is rewritten only when the current sector reads but is broken and its copy is valid. An
  // intact FSInfo is left as it is.
  if (current.empty() || isFsInfo(current) || !isFsInfo(fsInfoCopy)) return writes;
  writes.push_back(copyWrite(RepairStep::fsInfo, start + fsInfo, start + usualCopy + fsInfo, std::move(current),
                             std::move(fsInfoCopy), 1));
  return writes;
}

// exFAT's boot region (boot sector, extended boot sectors, OEM parameters,
// reserved and checksum sectors) is copied whole, as its checksum covers
// all of it; only where the region fits a backup's boot area.
std::optional<std::vector<PlannedWrite>> exfatWrites(DiskSectors& disk, const VolumeRecord& volume) {
  // All 12 sectors must fit the backup's boot area. That is 6144 bytes with 512-byte sectors and
  // 49152 with 4096-byte sectors.
  if (std::uint64_t{exfatBootRegionSectors} * disk.sectorBytes() > backupAreaBytes) return std::nullopt;
  const std::uint64_t start = volume.startSector.get();
  std::vector<std::uint8_t> before = readDiskSectors(disk, start, exfatBootRegionSectors);
  std::vector<std::uint8_t> copy = readDiskSectors(disk, start + exfatBootRegionSectors, exfatBootRegionSectors);
  // Only the copy's first sector is checked as an exFAT boot sector. The rest of the region is
  // copied as read.
  if (before.empty() || copy.empty() || bootSectorKind(std::span(copy).first(disk.sectorBytes())) != FsKind::exfat)
    return std::nullopt;
  return std::vector{copyWrite(RepairStep::bootSector, start, start + exfatBootRegionSectors, std::move(before),
                               std::move(copy), exfatBootRegionSectors)};
}

}  // namespace

bool holdsVolumeBootSector(std::span<const std::uint8_t> sector) { return bootSectorKind(sector) != FsKind::none; }

bool ntfsCopyAt(DiskSectors& disk, std::uint64_t start, std::uint64_t count) {
  // A start plus count past the 64-bit limit is refused before any read.
  if (start > ~std::uint64_t{0} - count) return false;
  const std::vector<std::uint8_t> copy = readDiskSector(disk, start + count);
  // Offset 40 of an NTFS boot sector holds its sector count. The copy belongs to this volume only
  // when that count equals its distance from start.
  return !copy.empty() && bootSectorKind(copy) == FsKind::ntfs && loadLittleEndian<std::uint64_t>(copy.data() + 40) == count;
}

std::optional<std::vector<PlannedWrite>> bootRecordWrites(DiskSectors& disk, const VolumeRecord& volume) {
  const FsKind kind = kindOf(volume);
  // A kind without a copy, or a volume of zero sectors, gives an empty plan rather than a failure.
  if (kind == FsKind::none || volume.sectorCount.get() == 0) return std::vector<PlannedWrite>{};
  std::vector<std::uint8_t> first = readDiskSector(disk, volume.startSector.get());
  // An unreadable first sector is a failure (nullopt), not an empty plan.
  if (first.empty()) return std::nullopt;
  // The test is by kind only; the sector's content is never compared with the copy.
  if (bootSectorKind(first) == kind) return std::vector<PlannedWrite>{};
  switch (kind) {
    case FsKind::ntfs:
      return ntfsWrites(disk, volume, std::move(first));
    case FsKind::fat32:
      return fat32Writes(disk, volume, std::move(first));
    case FsKind::exfat:
      // exFAT reads its whole 12-sector region itself, so the first sector read above is not
      // passed on.
      return exfatWrites(disk, volume);
    default:
      return std::vector<PlannedWrite>{};
  }
}

}  // namespace orvicel
