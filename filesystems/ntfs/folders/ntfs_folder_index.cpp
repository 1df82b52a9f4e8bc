#include "filesystems/ntfs/folders/ntfs_folder_index.h"

#include <algorithm>
#include <limits>

#include "core/activity_table.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry_list.h"

namespace orvicel {
NtfsFolderIndex& NtfsFolderIndex::caughtUp() {
  lists_.entryListLock.requireHeld();
  catchUp(lists_.entryList);
  return *this;
}

void NtfsFolderIndex::catchUp(const DynList& entryList) {
  const ActivityScope activity{ActivityId::indexNtfsFolders};
  // Record indexes are 32-bit, like the listings' counts.
  const std::uint64_t count = std::min<std::uint64_t>(scanEntryCount(entryList), std::numeric_limits<std::uint32_t>::max());
  if (count < indexed_ || entryList.generation != listGeneration_) {
    reset();
    listGeneration_ = entryList.generation;
  }
  // Records of one folder mostly follow each other in the $MFT: their
  // parent's children are looked up once for the run of them.
  std::vector<std::uint32_t>* siblings = nullptr;
  std::uint64_t siblingsParent = 0;
  for (std::uint64_t i = indexed_; i < count; ++i) {
    const ScanEntry record = readScanEntry(entryList, i);
    const auto at = static_cast<std::uint32_t>(i);
    const std::uint64_t parent = ntfsParentPair(record);
    // A folder that names itself as its parent would hold itself for ever.
    if (parent != record.mftRecord.get()) {
      if (siblings == nullptr || parent != siblingsParent) {
        siblings = &children_[parent];
        siblingsParent = parent;
      }
      siblings->push_back(at);
    }
    firstByRecord_.offer(record.mftRecord.get(), at);
  }
  indexed_ = count;
}

void NtfsFolderIndex::reset() {
  children_.clear();
  firstByRecord_.clear();
  indexed_ = 0;
  ++generation_;
}

const std::vector<std::uint32_t>* NtfsFolderIndex::children(std::uint64_t parent) const {
  const auto found = children_.find(parent);
  return found == children_.end() ? nullptr : &found->second;
}

std::optional<std::uint32_t> NtfsFolderIndex::firstWithRecord(std::uint64_t record) const {
  return firstByRecord_.find(record);
}

}  // namespace orvicel
