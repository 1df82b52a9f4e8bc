/*
 * Comparators that order records by MFT record number, and a binary search over RecordKeys sorted
 * that way.
 */
#include "filesystems/ntfs/folders/record_keys.h"

#include <algorithm>

#include "core/activity_table.h"

namespace orvicel {

bool compareRecordKeys(const RecordKey& a, const RecordKey& b) {
  const ActivityScope activity{ActivityId::compareRecordKeys};
  return a.record < b.record;
}

bool compareByRecordNumber(const ScanEntry& a, const ScanEntry& b) {
  const ActivityScope activity{ActivityId::compareByRecordNumber};
  return a.mftRecord.get() < b.mftRecord.get();
}

std::optional<std::size_t> findByRecordNumber(std::uint64_t record, std::span<const RecordKey> keys) {
  const ActivityScope activity{ActivityId::findByRecordNumber};
  // lower_bound lands on the first of a run of equal keys.
  const auto found = std::lower_bound(keys.begin(), keys.end(), record,
                                      [](const RecordKey& key, std::uint64_t wanted) { return key.record < wanted; });
  // A differing key means the record is absent. Example: for records 3,5,5,9, record 5 gives 1,
  // while record 4 lands on the 5 and gives empty.
  if (found == keys.end() || found->record != record) return std::nullopt;
  return static_cast<std::size_t>(found - keys.begin());
}

}  // namespace orvicel
