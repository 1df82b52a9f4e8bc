// Ordering and finding records by MFT record number: the merge of
// free-space finds and the explorer's sort by record number.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

// One record of a list by its number.
struct RecordKey {
  std::uint32_t index = 0;  // in the list
  std::uint64_t record = 0;
};

// Orders by record number (high word, then low word: the number itself).
bool compareRecordKeys(const RecordKey& a, const RecordKey& b);
bool compareByRecordNumber(const ScanEntry& a, const ScanEntry& b);

// The first position in `keys` (sorted by compareRecordKeys) whose record
// is `record`; empty when none is.
std::optional<std::size_t> findByRecordNumber(std::uint64_t record, std::span<const RecordKey> keys);

}  // namespace orvicel
