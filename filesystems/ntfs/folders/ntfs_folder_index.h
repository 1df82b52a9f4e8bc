// Which EntryList records are the children of which folder, and where the
// record of an MFT number lies: built once after the MFT pass and brought
// up to date with every later append, so that a folder is listed by its
// children alone instead of a pass over the whole list.
//
// The index belongs to the exploration whose result lists it mirrors, and
// is guarded by their lock: every call below is made with entryListLock
// held. Appends are picked up by caughtUp (the listings call it), and a list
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
  // An index of `lists`' EntryList, empty until the first caughtUp.
  explicit NtfsFolderIndex(ResultLists& lists) : lists_(lists) {}
  NtfsFolderIndex(const NtfsFolderIndex&) = delete;
  NtfsFolderIndex& operator=(const NtfsFolderIndex&) = delete;

  // The result lists indexed.
  ResultLists& lists() const { return lists_; }
  // The index with every record of the EntryList in it; the caller holds
  // the lists' entryListLock.
  NtfsFolderIndex& caughtUp();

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
  // Indexes the records appended since the last call (all of them after a
  // reset, or when the list was emptied or re-created since).
  void catchUp(const DynList& entryList);
  void reset();

  ResultLists& lists_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> children_;
  FirstRecordPositions firstByRecord_;
  std::uint64_t indexed_ = 0;
  std::uint64_t listGeneration_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace orvicel
