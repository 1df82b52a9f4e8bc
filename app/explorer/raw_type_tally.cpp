/*
 * Keeps a count for each RAW counter and a byte offset into the RAW list, so each call reads only
 * the whole records appended past that offset.
 */
#include "app/explorer/raw_type_tally.h"

#include <cstring>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

std::vector<RawTypeIndex> RawTypeTally::countNewRecords(const DynList& rawList) {
  // A new generation, or a list shorter than what was already counted, means the list was dropped
  // and refilled, so the counts and the offset start again from zero.
  if (rawList.generation != generation_ || rawList.length < bytesCounted_) {
    counts_.fill(0);
    bytesCounted_ = 0;
    generation_ = rawList.generation;
  }
  std::vector<RawTypeIndex> firstRecords;
  // Counting stops at the last whole record: with 64-byte records a length of 200 gives 192, and
  // the partly written record waits for a later call.
  const std::uint64_t end = rawList.length - rawList.length % sizeof(ScanEntry);
  if (rawList.data == nullptr) return firstRecords;
  for (; bytesCounted_ < end; bytesCounted_ += sizeof(ScanEntry)) {
    ScanEntry record;
    std::memcpy(&record, rawList.data + bytesCounted_, sizeof(record));
    const RawFileType* type = findRawType(record.typeIndex.get());
    if (type == nullptr || !isCountedRawType(type->countsIn)) continue;
    if (counts_[type->countsIn]++ == 0) firstRecords.push_back(type->countsIn);
  }
  return firstRecords;
}

std::uint64_t RawTypeTally::count(RawTypeIndex type) const { return type < rawTypeCount ? counts_[type] : 0; }

}  // namespace orvicel
