/*
 * Turns either a repair plan or a checked backup file into a list of sector changes, and sends
 * both through one path. The sectors are locked against mounted volumes, read, compared with what
 * the plan read, and saved through the backup store; then they are written and read back one at a
 * time. The lock from beginWrites is released by a WritesHeld guard on every return after it is
 * taken. backupBeforeRepair only reads: it gathers sector 0 and each planned area, widened to a
 * boot area where the plan gives one, into a backup that the caller keeps.
 */
#include "partition_repair/repair_writes.h"

#include <algorithm>

#include "partition_repair/backup_placement.h"

namespace orvicel {
namespace {

struct SectorChange {
  std::uint64_t first = 0;
  std::uint32_t count = 0;
  std::vector<std::uint8_t> before;  // empty: whatever the disk holds now
  std::vector<std::uint8_t> after;
};

DiskWriteOutcome failed(DiskWriteResult result, std::uint64_t sector = 0, std::uint32_t written = 0) {
  DiskWriteOutcome outcome;
  outcome.result = result;
  outcome.sector = sector;
  outcome.sectorsWritten = written;
  return outcome;
}

// One sector at a time, so that a failure names the very sector.
DiskWriteOutcome writeAndVerify(RepairDisk& disk, const std::vector<SectorChange>& changes) {
  const std::uint32_t sectorBytes = disk.sectorBytes();
  std::uint32_t written = 0;
  for (const SectorChange& change : changes) {
    // Sector i's bytes are the i-th slice of sectorBytes in `after`, so `after` must hold count ×
    // sectorBytes bytes; carryOutRepair checks this for a plan.
    for (std::uint32_t i = 0; i < change.count; ++i) {
      const std::uint64_t sector = change.first + i;
      const auto bytes = std::span(change.after).subspan(std::size_t{i} * sectorBytes, sectorBytes);
      if (!disk.write(sector, 1, bytes)) return failed(DiskWriteResult::writeFailed, sector, written);
      // A sector counts as written once the device took it. If the third sector's write fails,
      // sectorsWritten is 2; if its read-back differs, it is 3.
      ++written;
      const std::vector<std::uint8_t> back = readDiskSector(disk, sector);
      // A read-back whose length differs from the sector's, an empty one among them, also counts
      // as a mismatch.
      if (!std::equal(back.begin(), back.end(), bytes.begin(), bytes.end()))
        return failed(DiskWriteResult::verifyFailed, sector, written);
    }
  }
  DiskWriteOutcome outcome;
  outcome.sectorsWritten = written;
  return outcome;
}

// Built only after beginWrites has succeeded, so endWrites runs exactly once on each exit that
// follows, the write and verify failures included; copying is deleted so that a copy cannot
// release twice.
class WritesHeld {
 public:
  explicit WritesHeld(RepairDisk& disk) : disk_(disk) {}
  WritesHeld(const WritesHeld&) = delete;
  WritesHeld& operator=(const WritesHeld&) = delete;
  ~WritesHeld() { disk_.endWrites(); }

 private:
  RepairDisk& disk_;
};

// Reads what each change replaces (refusing a disk that no longer holds
// what the plan read), saves it as a backup, then writes.
DiskWriteOutcome backUpAndWrite(RepairDisk& disk, std::vector<SectorChange> changes, BackupStore& store) {
  // Checked before anything is locked or read, so a store on the wrong disk leaves the disk
  // untouched.
  if (store.onChangedDisk()) return failed(DiskWriteResult::backupOnChangedDisk);
  std::vector<SectorSpan> spans;
  for (const SectorChange& change : changes) spans.push_back({change.first, change.count});
  // Taken before the reads: a volume's dismount may still write its own
  // sectors, and the backup and the check must see the disk as it then is.
  if (std::optional<std::u16string> busy = disk.beginWrites(spans)) {
    DiskWriteOutcome outcome = failed(DiskWriteResult::volumeInUse);
    outcome.volume = std::move(*busy);
    return outcome;
  }
  const WritesHeld held(disk);
  PartitionBackup backup;
  backup.disk = disk.identity();
  for (SectorChange& change : changes) {
    std::vector<std::uint8_t> now = readDiskSectors(disk, change.first, change.count);
    if (now.empty()) return failed(DiskWriteResult::unreadable, change.first);
    // A change with no `before` (a restore) skips the comparison and replaces whatever the disk
    // holds.
    if (!change.before.empty() && now != change.before) {
      // The first differing byte gives the sector: a two-sector change at 100 with 512-byte
      // sectors that differs at byte 600 reports sector 101.
      const auto differs = std::mismatch(now.begin(), now.end(), change.before.begin()).first - now.begin();
      return failed(DiskWriteResult::changedSincePlanned,
                    change.first + static_cast<std::uint64_t>(differs) / disk.sectorBytes());
    }
    // The backup keeps the bytes read now under the lock, not the plan's `before`.
    backup.records.push_back({change.first, change.count, std::move(now)});
  }
  // The loop stops at the first unreadable or changed sector, so a saved backup always covers
  // every change, and nothing is written unless it was saved.
  if (!store.save(encodePartitionBackup(backup))) return failed(DiskWriteResult::backupNotSaved);
  return writeAndVerify(disk, changes);
}

}  // namespace

std::optional<PartitionBackup> backupBeforeRepair(RepairDisk& disk, const RepairPlan& plan) {
  // Sector 0 always goes first; a planned write at sector 0 is skipped in the loop so that it is
  // not recorded twice.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> areas{{0, 1}};
  for (const PlannedWrite& write : plan.writes) {
    if (write.firstSector == 0) continue;
    // areaSectors widens a boot-sector write to the area it begins: with 512-byte sectors and
    // areaSectors 16, one planned sector is saved as 16.
    areas.emplace_back(write.firstSector, std::max(write.sectorCount, write.areaSectors));
  }
  PartitionBackup backup;
  backup.disk = disk.identity();
  for (const auto& [first, count] : areas) {
    std::vector<std::uint8_t> data = readDiskSectors(disk, first, count);
    // One unreadable area drops the whole backup.
    if (data.empty()) return std::nullopt;
    backup.records.push_back({first, count, std::move(data)});
  }
  return backup;
}

DiskWriteOutcome carryOutRepair(RepairDisk& disk, const RepairPlan& plan, BackupStore& autoBackup) {
  std::vector<SectorChange> changes;
  for (const PlannedWrite& write : plan.writes) {
    // Refused before any lock or read: with 4096-byte sectors and sectorCount 1, both `after` and
    // `before` must hold exactly 4096 bytes.
    if (write.after.size() != std::size_t{write.sectorCount} * disk.sectorBytes() || write.before.size() != write.after.size())
      return failed(DiskWriteResult::changedSincePlanned, write.firstSector);
    changes.push_back({write.firstSector, write.sectorCount, write.before, write.after});
  }
  return backUpAndWrite(disk, std::move(changes), autoBackup);
}

DiskWriteOutcome restorePartitionBackup(RepairDisk& disk, std::span<const std::uint8_t> file,
                                        const UncheckedFileConfirmation& acceptUnchecked,
                                        const RestoreConfirmation& confirm, BackupStore& preRestoreBackup) {
  const BackupCheck check = checkPartitionBackup(file, disk.identity());
  const auto refusedFile = [](const BackupCheckFailure& refusal) {
    DiskWriteOutcome outcome = failed(DiskWriteResult::refusedFile);
    outcome.refusal = refusal;
    return outcome;
  };
  if (const auto* refusal = std::get_if<BackupCheckFailure>(&check)) return refusedFile(*refusal);
  const PartitionBackup& backup = std::get<PartitionBackup>(check);
  // Each record must also fit where it would be written on this disk; the first that does not is
  // returned as the refusal.
  if (const auto misplaced = misplacedRecord(disk, backup)) return refusedFile(*misplaced);
  if (!backup.checksummed && !(acceptUnchecked && acceptUnchecked())) {
    // A file without a checksum goes on only when acceptUnchecked exists and says yes. A callback
    // that says no means notConfirmed; no callback at all means the file is refused as
    // withoutChecksum.
    return acceptUnchecked ? failed(DiskWriteResult::notConfirmed) : refusedFile({BackupRefusal::withoutChecksum, 0});
  }
  if (!confirm(backup.disk)) return failed(DiskWriteResult::notConfirmed);
  std::vector<SectorChange> changes;
  // An empty `before` makes a restore overwrite whatever the disk holds now, which backUpAndWrite
  // first saves to preRestoreBackup.
  for (const BackupRecord& record : backup.records) changes.push_back({record.firstSector, record.sectorCount, {}, record.data});
  return backUpAndWrite(disk, std::move(changes), preRestoreBackup);
}

DiskWriteOutcome restorePartitionBackup(RepairDisk& disk, std::span<const std::uint8_t> file,
                                        const RestoreConfirmation& confirm, BackupStore& preRestoreBackup) {
  return restorePartitionBackup(disk, file, UncheckedFileConfirmation{}, confirm, preRestoreBackup);
}

}  // namespace orvicel
