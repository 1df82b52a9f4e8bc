// The duplicate test of the deep scan's finds: a hash index over the
// EntryList by what makes two finds the same entry, so that a scan that
// meets an orphan again (a second copy of a folder's data, a continued
// session) adds nothing, without searching the whole list for every find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// What identifies a find; fields a family's rule does not use stay zero.
struct LostEntryKey {
  std::uint32_t firstCluster = 0;
  std::uint32_t parent = 0;
  std::uint32_t lastAccessed = 0;
  std::uint8_t attribute = 0;
  std::u16string name;

  bool operator==(const LostEntryKey&) const = default;
};

struct LostEntryKeyHash {
  std::size_t operator()(const LostEntryKey& key) const noexcept;
};

// The key of a record and its name under one family's rule.
using LostEntryKeyRule = LostEntryKey (*)(const ScanEntry& record, std::u16string_view name);

// FAT: the same start cluster, attributes and parent folder.
LostEntryKey fatLostEntryKey(const ScanEntry& record, std::u16string_view name);

// exFAT: the same start cluster. Empty files have none, so they are told
// apart by their name, attributes and last access instead.
LostEntryKey exfatLostEntryKey(const ScanEntry& record, std::u16string_view name);

class LostEntryIndex {
 public:
  explicit LostEntryIndex(LostEntryKeyRule rule) : rule_(rule) {}

  LostEntryKey keyOf(const ScanEntry& record, std::u16string_view name) const { return rule_(record, name); }

  // Whether the EntryList holds a record with this key. First takes in the
  // records appended since the last call, by whoever appended them (a list
  // that shrank was re-created: it is indexed afresh). The caller holds
  // entryListLock.
  bool listed(const ResultLists& lists, const LostEntryKey& key);

 private:
  void catchUp(const ResultLists& lists);

  LostEntryKeyRule rule_;
  std::unordered_set<LostEntryKey, LostEntryKeyHash> keys_;
  std::uint64_t indexedRecords_ = 0;
};

}  // namespace orvicel
