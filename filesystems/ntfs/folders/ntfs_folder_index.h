// Which EntryList records are the children of which folder, and where the
// record of an MFT number lies: built once after the MFT pass and brought
// up to date with every later append, so that a folder is listed by its
// children alone instead of a pass over the whole list.
//
// The index of the current result lists mirrors their EntryList and is
// guarded by the same lock: every call below is made with entryListLock
// held. Appends are picked up by catchUp (the listings call it), and a list
// that was emptied or re-created since is indexed afresh.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "filesystems/ntfs/folders/first_record_positions.h"
#include "filesystems/store/result_lists.h"

namespace orvicel {

class NtfsFolderIndex {
 public:
  // Indexes the records appended since the last call (all of them after a
  // reset, or when the list was emptied or re-created since).
  void catchUp(const DynList& entryList);
  void reset();

  // EntryList indexes of the records whose parent is `parent`, in list
  // order. Valid while the index is not reset (generation unchanged); it
  // only grows meanwhile.
  const std::vector<std::uint32_t>* children(std::uint64_t parent) const;
  // The first EntryList index of a record of that MFT number.
  std::optional<std::uint32_t> firstWithRecord(std::uint64_t record) const;

  std::uint64_t indexedCount() const { return indexed_; }
  // Changes at each reset: a listing that began before one ends.
  std::uint64_t generation() const { return generation_; }

 private:
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> children_;
  FirstRecordPositions firstByRecord_;
  std::uint64_t indexed_ = 0;
  std::uint64_t listGeneration_ = 0;
  std::uint64_t generation_ = 0;
};

// The index of `lists`' EntryList, caught up; the caller holds their
// entryListLock. A different ResultLists than last time starts it afresh.
NtfsFolderIndex& currentNtfsFolderIndex(ResultLists& lists);

// Forgets the index; the next listing rebuilds it. Call with the lists'
// entryListLock held (or before any listing exists).
void resetNtfsFolderIndex();

}  // namespace orvicel
