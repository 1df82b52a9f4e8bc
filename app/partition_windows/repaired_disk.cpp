/*
 * Opens a whole disk for repair or restore on a source of its own and wraps it as a repair disk.
 * Also provides a one-off read of that disk's partition table.
 */
#include "app/partition_windows/repaired_disk.h"

#include "app/start_window/drive_tables.h"
#include "app/start_window/row_commands.h"
#include "disk/mount_requests.h"

namespace orvicel {

// An image is opened by its path and a physical disk by its number. A row that has letterDiskIndex
// and no image returns early. If mounting fails, disk_ stays empty and opened() reports false.
RepairedDisk::RepairedDisk(const VolumeRecord& disk, std::u16string name, Access access) {
  const std::u16string image = disk.imagePath.get();
  if (!image.empty()) {
    place_.imagePath = image;
  } else if (disk.diskIndex.get() != letterDiskIndex) {
    place_.diskNumber = disk.diskIndex.get();
  } else {
    return;  // a drive letter is a volume, never a disk to repair
  }
  VolumeTarget target = volumeTargetOf(disk);
  // Start and count are set to 0 before mounting, whatever the row held.
  target.startSector = 0;
  target.sectorCount = 0;
  const bool mounted = access == Access::writing ? mountPlainSectorsForWriting(opened_.volume, target)
                                                 : mountPlainSectors(opened_.volume, target);
  if (!mounted) return;
  std::optional<VolumesOfDisk> volumes;
  // Only a physical disk passes its mounted volumes on; an image gets none.
  if (place_.diskNumber) volumes.emplace(VolumesOfDisk{volumes_, *place_.diskNumber});
  disk_.emplace(opened_.source, std::move(name), volumes);
}

std::optional<DiskTable> readTableOfDisk(const VolumeRecord& disk) {
  // Opened for reading only for this call, and closed when opened goes out of scope after the
  // table is read.
  RepairedDisk opened(disk, {}, RepairedDisk::Access::reading);
  if (!opened.opened()) return std::nullopt;
  return readDiskTable(opened.disk());
}

}  // namespace orvicel
