/*
 * Keeps up to `capacity` volume records behind one mutex, so the probe can add records while the
 * repair reads copies; a separate flag records that any volume was found, even when the list is
 * full.
 */
#include "filesystems/recognition/damaged_boot_list.h"

#include <algorithm>

namespace orvicel {

bool DamagedBootList::add(const VolumeRecord& record) {
  const std::lock_guard lock(mutex_);
  // The flag is set before the capacity check, so found() stays true for records left out.
  found_ = true;
  if (records_.size() >= capacity) return false;
  records_.push_back(record);
  return true;
}

void DamagedBootList::clear() {
  const std::lock_guard lock(mutex_);
  records_.clear();
  found_ = false;
}

std::vector<VolumeRecord> DamagedBootList::records() const {
  const std::lock_guard lock(mutex_);
  // Returns a copy, which the caller can use after the lock is released.
  return records_;
}

std::size_t DamagedBootList::countOnDisk(std::uint32_t diskIndex) const {
  const std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [&](const VolumeRecord& record) {
    return record.diskIndex.get() == diskIndex;
  }));
}

bool DamagedBootList::found() const {
  const std::lock_guard lock(mutex_);
  return found_;
}

}  // namespace orvicel
