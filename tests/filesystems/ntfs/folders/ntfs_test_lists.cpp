/*
 * Turns NtfsEntrySpec values into ScanEntry records and appends them to the exploration's lists,
 * taking the EntryList and RawList locks for those lists. Names go to lostNames, or to rawNames
 * for raw items, so each name field points into the store of its own list.
 */
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"

#include <mutex>

#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/scan_entry_list.h"

namespace orvicel::test {

// A folder gets size 0 and the folder bit in both of its attribute fields, whatever size the spec
// gives.
ScanEntry ntfsEntry(const NtfsEntrySpec& spec, NameStore& names) {
  ScanEntry e;
  e.name.set(names.add(spec.name));
  e.mftRecord.set(spec.record);
  setNtfsParentRecord(e, spec.parent);
  e.status = spec.status;
  e.size.set(spec.folder ? 0 : spec.size);
  e.attribute = spec.folder ? attributeFolder : 0;
  setNtfsAttributes(e, spec.attributes | (spec.folder ? ntfsAttributeFolder : 0));
  setNtfsChangeTime(e, spec.changeTime);
  return e;
}

// The entry is built before the lock is taken. The index is read under the same lock as the
// append, so it is the index of the entry just added.
std::uint32_t NtfsTestLists::add(const NtfsEntrySpec& spec) {
  const ScanEntry e = ntfsEntry(spec, lists.lostNames);
  const std::lock_guard guard(lists.entryListLock);
  dynListAppendBytes(lists.entryList, &e, scanEntrySize);
  return static_cast<std::uint32_t>(scanEntryCount(lists.entryList) - 1);
}

void NtfsTestLists::addFreeSpaceFind(const NtfsEntrySpec& spec) {
  const ScanEntry e = ntfsEntry(spec, lists.lostNames);
  dynListAppendBytes(lists.mftFreeSpaceList, &e, scanEntrySize);
}

void NtfsTestLists::addRaw(std::u16string_view name) {
  ScanEntry e;
  e.name.set(lists.rawNames.add(name));
  e.kind = entryKindNormal;
  const std::lock_guard guard(lists.rawListLock);
  dynListAppendBytes(lists.rawList, &e, scanEntrySize);
}

// Returns a copy read under entryListLock.
ScanEntry NtfsTestLists::entry(std::uint32_t index) {
  const std::lock_guard guard(lists.entryListLock);
  return readScanEntry(lists.entryList, index);
}

}  // namespace orvicel::test
