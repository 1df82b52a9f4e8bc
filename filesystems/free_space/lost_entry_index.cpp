/*
 * Keeps a hash set of the keys of the EntryList's records, built lazily. Each duplicate query
 * first indexes the records appended since the previous one, so each record's key is computed once
 * rather than on every query.
 */
#include "filesystems/free_space/lost_entry_index.h"

#include <functional>

#include "filesystems/store/scan_entry_list.h"

namespace orvicel {

std::size_t LostEntryKeyHash::operator()(const LostEntryKey& key) const noexcept {
  // Every field that operator== compares feeds the hash, so equal keys always hash alike.
  std::uint64_t mixed = (std::uint64_t{key.firstCluster} << 32) ^ key.parent;
  mixed = mixed * 0x9E3779B97F4A7C15ull ^ (std::uint64_t{key.lastAccessed} << 8 | key.attribute);
  mixed *= 0xBF58476D1CE4E5B9ull;
  return static_cast<std::size_t>(mixed ^ (mixed >> 31)) ^ std::hash<std::u16string>{}(key.name);
}

LostEntryKey fatLostEntryKey(const ScanEntry& record, std::u16string_view) {
  LostEntryKey key;
  key.firstCluster = record.firstCluster.get();
  key.parent = record.parent.get();
  key.attribute = record.attribute;
  return key;
}

LostEntryKey exfatLostEntryKey(const ScanEntry& record, std::u16string_view name) {
  LostEntryKey key;
  key.firstCluster = record.firstCluster.get();
  // A nonzero start cluster alone identifies an exFAT find; attribute, last access and name stay
  // empty.
  if (key.firstCluster != 0) return key;
  key.attribute = record.attribute;
  key.lastAccessed = record.lastAccessed.get();
  key.name = name;
  return key;
}

bool LostEntryIndex::listed(const ResultLists& lists, const LostEntryKey& key) {
  catchUp(lists);
  return keys_.contains(key);
}

void LostEntryIndex::catchUp(const ResultLists& lists) {
  const std::uint64_t records = scanEntryCount(lists.entryList);
  if (records < indexedRecords_) {
    keys_.clear();
    indexedRecords_ = 0;
  }
  // indexedRecords_ counts the records already keyed, so a record is read here only once unless
  // the list is re-created.
  for (; indexedRecords_ < records; ++indexedRecords_) {
    const ScanEntry record = readScanEntry(lists.entryList, indexedRecords_);
    // A record whose name handle finds nothing is keyed with an empty name.
    const std::u16string_view name = lists.lostNames.find(record.name.get()).value_or(std::u16string_view{});
    keys_.insert(rule_(record, name));
  }
}

}  // namespace orvicel
