/*
 * Finds the start window's whole-disk row for the explored source: an image matches by its path,
 * and a physical disk by its index among the rows that have no image path.
 */
#include "app/partition_windows/explored_disk.h"

#include <algorithm>

#include "app/start_window/drive_tables.h"

namespace orvicel {

std::optional<VolumeRecord> diskOfExploredSource(const VolumeRecord& explored, std::span<const VolumeRecord> rows) {
  const std::u16string image = explored.imagePath.get();
  // With no image path and the letter index the source is a drive letter, which has no disk row.
  if (image.empty() && explored.diskIndex.get() == letterDiskIndex) return std::nullopt;
  if (explored.wholeDisk.get() != 0) return explored;
  const auto sameDisk = [&](const VolumeRecord& row) {
    if (row.wholeDisk.get() == 0) return false;
    return image.empty() ? row.imagePath.get().empty() && row.diskIndex.get() == explored.diskIndex.get()
                         : row.imagePath.get() == image;
  };
  const auto found = std::ranges::find_if(rows, sameDisk);
  if (found == rows.end()) return std::nullopt;
  return *found;
}

}  // namespace orvicel
