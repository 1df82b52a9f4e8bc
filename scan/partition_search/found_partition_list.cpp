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
  if (record.sectorCount.get() == 0) return FoundListing::empty;
  if (listed(record)) return FoundListing::alreadyListed;
  if (full()) return FoundListing::full;
  records_.push_back(record);
  return FoundListing::added;
}

}  // namespace orvicel
