// The partitions a partition search has found, in the order it found them.
// The list has a fixed room (the session files and the results dialog are
// sized for it); a volume is listed once, however many of its boot sectors,
// backups or structures the search meets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "disk/volume_record.h"

namespace orvicel {

enum class FoundListing : std::uint8_t {
  added,
  alreadyListed,  // same start and file system as a listed one
  empty,          // no sectors: nothing to explore
  full,
};

class FoundPartitionList {
 public:
  static constexpr std::size_t capacity = 2048;

  // Two finds are the same volume when they start at the same sector and
  // name the same file system: a volume created over the start of a larger
  // one that was deleted shares its start but not its file system, and both
  // are listed.
  FoundListing add(const VolumeRecord& record);
  bool listed(const VolumeRecord& record) const;

  const std::vector<VolumeRecord>& records() const { return records_; }
  std::size_t size() const { return records_.size(); }
  bool full() const { return records_.size() >= capacity; }

 private:
  std::vector<VolumeRecord> records_;
};

// A partition a scan met on its way joins the found partitions unless the
// disk's own volumes or the found ones hold it already (same start, size
// and file system), while the list has room. True when it was added.
bool addFoundPartitionUnique(std::vector<VolumeRecord>& found, std::span<const VolumeRecord> diskVolumes,
                             const VolumeRecord& record);

}  // namespace orvicel
