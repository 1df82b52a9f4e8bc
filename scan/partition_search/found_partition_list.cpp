/*
 * Keeps the found partitions free of duplicates under two notions of sameness. FoundPartitionList
 * matches on start and file system alone. addFoundPartitionUnique also requires the same size and
 * checks the disk's own volumes as well.
 */
#include "scan/partition_search/found_partition_list.h"

#include <algorithm>

namespace orvicel {

bool FoundPartitionList::listed(const VolumeRecord& record) const {
  const std::u16string name = record.fileSystemName.get();
  return std::any_of(records_.begin(), records_.end(), [&](const VolumeRecord& held) {
    return held.startSector.get() == record.startSector.get() && held.fileSystemName.get() == name;
  });
}

FoundListing FoundPartitionList::add(const VolumeRecord& record) {
  // The checks run empty, then listed, then full, so a duplicate is reported as such even when the
  // list is full.
  if (record.sectorCount.get() == 0) return FoundListing::empty;
  if (listed(record)) return FoundListing::alreadyListed;
  if (full()) return FoundListing::full;
  records_.push_back(record);
  return FoundListing::added;
}

namespace {

bool sameVolume(const VolumeRecord& a, const VolumeRecord& b) {
  return a.startSector.get() == b.startSector.get() && a.sectorCount.get() == b.sectorCount.get() &&
         a.fileSystemName.get() == b.fileSystemName.get();
}

}  // namespace

bool addFoundPartitionUnique(std::vector<VolumeRecord>& found, std::span<const VolumeRecord> diskVolumes,
                             const VolumeRecord& record) {
  const auto same = [&](const VolumeRecord& held) { return sameVolume(held, record); };
  // Capacity is checked first, so a full list refuses without comparing. A false result does not
  // tell a full list from a duplicate.
  if (found.size() >= FoundPartitionList::capacity || std::any_of(diskVolumes.begin(), diskVolumes.end(), same) ||
      std::any_of(found.begin(), found.end(), same))
    return false;
  found.push_back(record);
  return true;
}

}  // namespace orvicel
