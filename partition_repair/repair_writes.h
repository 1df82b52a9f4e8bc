// The only writes the program makes to a source disk: a repair plan carried
// out, or a backup file written back. Both first save every sector they
// are about to change into a new backup file, somewhere other than the disk
// they change, and write nothing when that fails. Each sector is checked
// to still hold what the plan read, written, and read back; the first
// failure stops the job and names its sector.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "disk/partitions/sector_reader.h"
#include "partition_repair/backup_file.h"
#include "partition_repair/repair_plan.h"
#include "partition_repair/volumes_in_the_way.h"

namespace orvicel {

// A disk opened for writing, with nothing else reading it.
class RepairDisk : public DiskSectors {
 public:
  // Writes `count` sectors at the absolute `first`; false when the device
  // did not take all of them.
  virtual bool write(std::uint64_t first, std::uint32_t count, std::span<const std::uint8_t> data) = 0;
  virtual BackupDiskIdentity identity() const = 0;
  // Called before the sectors to change are read for the backup: makes sure
  // nothing else has them in use until `endWrites`. The name of a volume
  // that would not give them up, otherwise. A disk that nothing mounts (an
  // image) has nothing to do.
  virtual std::optional<std::u16string> beginWrites(std::span<const SectorSpan> /*spans*/) { return std::nullopt; }
  virtual void endWrites() {}
};

// Where the automatic backup goes.
class BackupStore {
 public:
  virtual ~BackupStore() = default;
  // Whether the file would lie on the disk being changed: refused then.
  virtual bool onChangedDisk() = 0;
  // Writes the file whole and durably; false otherwise (nothing is left
  // behind that could pass for a backup).
  virtual bool save(std::span<const std::uint8_t> file) = 0;
};

enum class DiskWriteResult : std::uint8_t {
  done,
  backupOnChangedDisk,  // the backup would land on the disk it protects
  backupNotSaved,
  unreadable,           // a sector to change could not be read first (`sector`)
  changedSincePlanned,  // a sector no longer holds what the plan read (`sector`)
  writeFailed,          // (`sector`): the sectors before it are written
  verifyFailed,         // read back other than written (`sector`)
  refusedFile,          // restore: the backup file failed its checks (`refusal`)
  notConfirmed,         // restore: the user said no
  volumeInUse,          // a volume over the sectors would not be locked (`volume`)
};

struct DiskWriteOutcome {
  DiskWriteResult result = DiskWriteResult::done;
  std::uint64_t sector = 0;
  BackupCheckFailure refusal;
  std::uint32_t sectorsWritten = 0;
  std::u16string volume;
};

// The backup the user makes before a repair (Make Backup): sector 0, then
// every sector the plan would change, a restored NTFS boot sector with the
// whole boot area (8,192 bytes) it begins, as the disk holds them now.
// Nothing when a sector cannot be read.
std::optional<PartitionBackup> backupBeforeRepair(RepairDisk& disk, const RepairPlan& plan);

DiskWriteOutcome carryOutRepair(RepairDisk& disk, const RepairPlan& plan, BackupStore& autoBackup);

// Asked once the file has passed its checks, with the disk it names.
using RestoreConfirmation = std::function<bool(const BackupDiskIdentity& target)>;
// Asked, before that, of a file that passed its checks but carries no
// checksum (made before backups carried one): whether to restore a file
// nothing shows to be whole.
using UncheckedFileConfirmation = std::function<bool()>;

// Writes a backup file's records back byte for byte, after saving what the
// disk holds there now into `preRestoreBackup`, so that a wrong restore can
// itself be undone. A file must pass its checks (its checksum among them),
// and each record must fit the place it is written to (backup_placement).
DiskWriteOutcome restorePartitionBackup(RepairDisk& disk, std::span<const std::uint8_t> file,
                                        const UncheckedFileConfirmation& acceptUnchecked,
                                        const RestoreConfirmation& confirm, BackupStore& preRestoreBackup);
// The same, refusing a file without a checksum (withoutChecksum).
DiskWriteOutcome restorePartitionBackup(RepairDisk& disk, std::span<const std::uint8_t> file,
                                        const RestoreConfirmation& confirm, BackupStore& preRestoreBackup);

}  // namespace orvicel
