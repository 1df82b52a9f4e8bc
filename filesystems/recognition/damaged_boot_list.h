// The volumes whose boot sector was found damaged (missing, or differing
// from its backup copy) while the drives were listed: the partition repair
// offers to write their boot sectors back. Filled by the volume probe,
// emptied by each new listing of the drives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "disk/volume_record.h"

namespace orvicel {

class DamagedBootList {
 public:
  static constexpr std::size_t capacity = 128;

  // False when the list is full (the record is then left out).
  bool add(const VolumeRecord& record);
  void clear();
  std::vector<VolumeRecord> records() const;
  std::size_t countOnDisk(std::uint32_t diskIndex) const;
  // Whether any was found since the last clear, listed or not.
  bool found() const;

 private:
  mutable std::mutex mutex_;
  std::vector<VolumeRecord> records_;
  bool found_ = false;
};

}  // namespace orvicel
