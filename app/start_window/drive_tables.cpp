/*
 * Fills and queries the drive tables. Appends stop at the volume capacity and count each row
 * refused. Lookups scan rows linearly by disk position or drive letter. The two resets drop either
 * just the images' rows or everything.
 */
#include "app/start_window/drive_tables.h"

#include <algorithm>

namespace orvicel {

bool DriveTables::appendVolume(const VolumeRecord& record) {
  // The capacity check comes first, so the vector never holds more than 128 rows and each refusal
  // is counted once.
  if (volumes.size() >= volumeTableCapacity) {
    ++volumesLeftOut;
    return false;
  }
  volumes.push_back(record);
  return true;
}

bool DriveTables::appendVolumeIfNew(const VolumeRecord& record, bool compareSize) {
  // Duplicates are matched by disk index and start sector, plus sector count when asked. A
  // duplicate returns false without being counted as left out.
  const bool listed = std::any_of(volumes.begin(), volumes.end(), [&](const VolumeRecord& row) {
    return row.diskIndex.get() == record.diskIndex.get() && row.startSector.get() == record.startSector.get() &&
           (!compareSize || row.sectorCount.get() == record.sectorCount.get());
  });
  return !listed && appendVolume(record);
}

bool DriveTables::volumeExists(std::uint32_t diskIndex, std::uint64_t startSector) const {
  return std::any_of(volumes.begin(), volumes.end(), [&](const VolumeRecord& row) {
    return row.diskIndex.get() == diskIndex && row.startSector.get() == startSector;
  });
}

bool DriveTables::letterListed(char letter) const {
  return std::any_of(volumes.begin(), volumes.end(), [&](const VolumeRecord& row) { return row.driveLetter == letter; });
}

const WindowsVolumeRow* DriveTables::windowsVolume(char letter) const {
  const auto found = std::find_if(windowsVolumes.begin(), windowsVolumes.end(),
                                  [&](const WindowsVolumeRow& row) { return row.letter == letter; });
  return found == windowsVolumes.end() ? nullptr : &*found;
}

void DriveTables::purgeImageVolumes() {
  // Image rows are told apart by their non-empty path. Clearing imagePaths as well keeps slots and
  // rows in step, so the next image gets slot 0.
  std::erase_if(volumes, [](const VolumeRecord& row) { return !row.imagePath.get().empty(); });
  imagePaths.clear();
}

void DriveTables::clear() {
  volumes.clear();
  disks.fill(std::nullopt);
  windowsVolumes.clear();
  imagePaths.clear();
  volumesLeftOut = 0;
}

}  // namespace orvicel
