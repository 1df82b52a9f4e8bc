/*
 * Checks each record of a partition backup against the disk before it is written back. A Placement
 * is built once per check: it collects the extended partitions named by the disk's sector 0 and by
 * any sector-0 record in the backup, and it lists the table's volumes. misplacedRecord then asks
 * it about each record in turn and stops at the first refusal. A record's first sector is classed
 * as a partition table, a boot sector or neither, and is compared with what the disk holds at that
 * place now.
 */
#include "partition_repair/backup_placement.h"

#include <algorithm>
#include <span>
#include <vector>

#include "disk/file_system_opener.h"
#include "disk/partitions/mbr.h"
#include "partition_repair/boot_copies.h"
#include "partition_repair/table_volumes.h"

namespace orvicel {
namespace {

enum class SectorRole : std::uint8_t { partitionTable, bootSector, other };

// A partition table: the mark, boot flags a table can hold, and an entry
// that places something. A damaged boot sector that kept its mark is none.
bool holdsPartitionTable(std::span<const std::uint8_t> sector) {
  if (!hasBootMark(sector)) return false;
  bool placesOne = false;
  for (int i = 0; i < mbrEntryCount; ++i) {
    const MbrEntry entry = mbrEntry(sector, i);
    // A flag byte of any value other than 0 or 0x80 rules the sector out at once, whatever the
    // other entries hold.
    if (entry.bootFlag() != 0 && entry.bootFlag() != 0x80) return false;
    placesOne = placesOne || !entry.empty();
  }
  return placesOne;
}

// The boot-sector test runs first, so a volume boot sector that also carries the mark and
// plausible entries counts as a boot sector, not a table.
SectorRole roleOf(std::span<const std::uint8_t> sector) {
  if (holdsVolumeBootSector(sector)) return SectorRole::bootSector;
  return holdsPartitionTable(sector) ? SectorRole::partitionTable : SectorRole::other;
}

bool sameKind(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return bootSectorKind(a) == bootSectorKind(b);
}

// The extended partitions a sector 0 names.
void addExtended(std::span<const std::uint8_t> sector0, std::vector<std::pair<std::uint64_t, std::uint64_t>>& out) {
  // A sector shorter than 512 bytes, including the empty result of a failed read, cannot hold the
  // entries and the mark, so it adds nothing.
  if (sector0.size() < 512 || !hasBootMark(sector0)) return;
  for (int i = 0; i < mbrEntryCount; ++i) {
    const MbrEntry entry = mbrEntry(sector0, i);
    if (isExtendedType(entry.type()) && !entry.empty()) out.emplace_back(entry.start(), entry.count());
  }
}

class Placement {
 public:
  Placement(DiskSectors& disk, const PartitionBackup& backup) : disk_(disk), table_(tableVolumes(disk)) {
    // Both the disk's sector 0 and the backup's are used, so an EBR record fits whether its
    // extended partition is on disk now or returns with the backup.
    addExtended(readDiskSector(disk, 0), extended_);
    // Written back, the backup's own sector 0 names the extended partition the EBRs go to.
    for (const BackupRecord& record : backup.records)
      if (record.firstSector == 0) addExtended(record.data, extended_);
  }

  std::optional<BackupRefusal> refusalFor(const BackupRecord& record) const {
    const std::vector<std::uint8_t> current = readDiskSector(disk_, record.firstSector);
    if (current.empty()) return BackupRefusal::recordOutsideDisk;
    // Only the record's first sector is classed; this needs the record to hold at least one full
    // sector of bytes.
    const std::span<const std::uint8_t> first = std::span(record.data).first(disk_.sectorBytes());
    const SectorRole restored = roleOf(first);
    const SectorRole now = roleOf(current);
    // A table may go over anything but a boot sector, and only at sector 0 or inside an extended
    // partition.
    if (restored == SectorRole::partitionTable && (now == SectorRole::bootSector || !placeForTable(record.firstSector)))
      return BackupRefusal::recordMisplaced;
    // A boot sector may go over a sector of neither role or over a boot sector of its own kind
    // only.
    if (restored == SectorRole::bootSector &&
        (now == SectorRole::partitionTable || (now == SectorRole::bootSector && !sameKind(first, current))))
      return BackupRefusal::recordMisplaced;
    // The boot-area test applies to records of every role, including those of neither.
    if (reachesPastBootArea(record)) return BackupRefusal::recordMisplaced;
    return std::nullopt;
  }

 private:
  bool placeForTable(std::uint64_t sector) const {
    // Sector 0 always fits; otherwise the sector must lie in [start, start + count) of some
    // extended partition, e.g. start 2048 and count 1000 admit 2048 through 3047. The subtraction
    // avoids overflowing start + count.
    return sector == 0 || std::any_of(extended_.begin(), extended_.end(), [&](const auto& container) {
             return sector >= container.first && sector - container.first < container.second;
           });
  }

  bool reachesPastBootArea(const BackupRecord& record) const {
    // Division truncates, and the max keeps the area at one sector or more when a sector is larger
    // than the area.
    const std::uint64_t area = std::max<std::uint32_t>(1, backupAreaBytes / disk_.sectorBytes());
    const std::uint64_t end = record.firstSector + record.sectorCount;
    return std::any_of(table_.begin(), table_.end(), [&](const TableVolume& volume) {
      // Refused when the record meets a mounting volume larger than the area beyond that volume's
      // first area sectors: with start 2048 and area 16, a record of 16 sectors from 2048 ends at
      // 2064 and passes, while one of 17 ends at 2065 and is refused.
      return volume.mounts && volume.count > area && record.firstSector < volume.start + volume.count &&
             volume.start + area < end;
    });
  }

  DiskSectors& disk_;
  std::vector<TableVolume> table_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> extended_;
};

}  // namespace

std::optional<BackupCheckFailure> misplacedRecord(DiskSectors& disk, const PartitionBackup& backup) {
  const Placement placement(disk, backup);
  // The failure carries the index of the first refused record; later records are not looked at.
  for (std::uint32_t index = 0; index < backup.records.size(); ++index) {
    if (const auto refusal = placement.refusalFor(backup.records[index])) return BackupCheckFailure{*refusal, index};
  }
  return std::nullopt;
}

}  // namespace orvicel
