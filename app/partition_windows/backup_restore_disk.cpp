#include "app/partition_windows/backup_restore_disk.h"

#include "core/case_tables.h"

namespace orvicel {

std::optional<VolumeRecord> backupRestoreDisk(const BackupTarget& target, const DriveTables& tables, bool imageExists) {
  VolumeRecord record{};
  record.wholeDisk.set(1);
  const auto image = [&record](std::u16string_view path) {
    record.diskIndex.set(letterDiskIndex);
    record.imagePath.set(path);
    record.displayLabel.set(path);
    return record;
  };
  if (imageExists) return image(target.name);
  // A longer path keeps only its last units in the header: an image loaded
  // in the start window whose path ends so is the one.
  for (const std::u16string& path : tables.imagePaths)
    if (path.size() > backupNameUnits && sameNameIgnoringCase(backupStoredName(path), target.name)) return image(path);
  for (std::size_t index = 0; index < tables.disks.size(); ++index) {
    const std::optional<PhysicalDiskRecord>& disk = tables.disks[index];
    if (!disk || disk->sizeBytes.get() / 512 != target.diskSectors512) continue;
    if (!sameNameIgnoringCase(backupStoredName(disk->name.get()), target.name)) continue;
    record.diskIndex.set(static_cast<std::uint32_t>(index));
    record.bytesPerSector.set(disk->bytesPerSector.get());
    record.sectorCount.set(disk->bytesPerSector.get() == 0 ? 0 : disk->sizeBytes.get() / disk->bytesPerSector.get());
    record.displayLabel.set(disk->name.get());
    return record;
  }
  return std::nullopt;
}

}  // namespace orvicel
