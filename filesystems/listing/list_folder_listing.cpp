/*
 * Lists the virtual list folders (the RAW list folders, Rebuild, and the entry list behind every
 * other id) through a DirHandle. openListFolder fixes the record count once and returns the
 * folder's dot record. nextListRecord then walks the list by index under the list's lock, letting
 * it go at intervals and ending the walk if the list's generation changed meanwhile.
 */
#include "filesystems/listing/list_folder_listing.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "disk/mounted_volume.h"
#include "filesystems/store/rebuild_list.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {
namespace {

// Records looked at per hold of the list's lock.
constexpr std::uint32_t recordsPerLockHold = 4096;

DynList& listOf(ResultLists& lists, std::uint32_t folderId) {
  if (isRawListFolder(folderId)) return lists.rawList;
  if (folderId == static_cast<std::uint32_t>(VirtualFolderId::rebuild)) return lists.rebuildList;
  return lists.entryList;
}

// The lock that guards one step over the folder's list; null for Rebuild,
// which only changes inside a walk.
ListLock* stepLockOf(ResultLists& lists, std::uint32_t folderId) {
  if (isRawListFolder(folderId)) return &lists.rawListLock;
  if (folderId == static_cast<std::uint32_t>(VirtualFolderId::rebuild)) return nullptr;
  return &lists.entryListLock;
}

std::unique_lock<ListLock> lockStep(ResultLists& lists, std::uint32_t folderId) {
  ListLock* lock = stepLockOf(lists, folderId);
  return lock != nullptr ? std::unique_lock<ListLock>(*lock) : std::unique_lock<ListLock>();
}

std::uint32_t recordCount(ResultLists* lists, std::uint32_t folderId) {
  if (lists == nullptr) return 0;
  // Rebuild's list is built on every count, before its size is read.
  if (folderId == static_cast<std::uint32_t>(VirtualFolderId::rebuild)) buildRebuildList(*lists, lists->rebuildProgress);
  const auto guard = lockStep(*lists, folderId);
  // Capped at UINT32_MAX - 1 so that the +1 in openListFolder cannot wrap to 0.
  constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max() - 1;
  return static_cast<std::uint32_t>(std::min(scanEntryCount(listOf(*lists, folderId)), most));
}

}  // namespace

std::unique_ptr<DirHandle> openListFolder(MountedVolume& volume, ResultLists* lists, std::uint32_t folderId, ScanEntry& out, std::uint32_t& size,
                                          std::int32_t& arrayBytes, std::int32_t filterFlags,
                                          std::u16string_view mask) {
  auto handle = std::make_unique<DirHandle>();
  handle->volume = &volume;
  handle->lists = lists;
  handle->folderId = folderId;
  // Records are marked as list copies so that their names come from the lists, not from longName.
  handle->recordFromList = 1;
  handle->filterFlags = filterFlags;
  handle->mask.assign(mask);
  // The size is the count at open plus one for the dot record; records appended later are never
  // reached.
  handle->size = recordCount(handle->lists, folderId) + 1;
  handle->position = 0;
  handle->step = 1;
  // The first record returned is the folder's own dot record, at slot 0 of the folder.
  out = listFolderDotRecord(static_cast<VirtualFolderId>(folderId), volume.rootCluster,
                            lists != nullptr ? lists->volumeTextHandle : 0);
  out.folderId.set(folderId);
  out.slotOffset.set(0);
  out.borrowedName = 1;
  size = handle->size;
  // Example: 10 records give size 11 and room for 11 × scanEntrySize bytes.
  arrayBytes = scanEntryArrayBytes(handle->size);
  return handle;
}

FindNext nextListRecord(DirHandle& handle, ScanEntry& out, std::uint32_t& index, ListRecordFilter passes) {
  handle.recordFromList = 1;
  if (handle.lists == nullptr) return FindNext::end;
  auto guard = lockStep(*handle.lists, handle.folderId);
  const DynList& list = listOf(*handle.lists, handle.folderId);
  const std::uint64_t generation = list.generation;
  std::uint64_t present = scanEntryCount(list);
  // The walk stops at the count fixed at open (position + 1 < size) or at what the list holds now,
  // whichever comes first.
  for (std::uint32_t examined = 1; std::uint64_t{handle.position} + 1 < handle.size && handle.position < present;
       ++examined) {
    // The lock is dropped and retaken every 4096th record; a Rebuild walk holds no lock and never
    // pauses.
    if (examined % recordsPerLockHold == 0 && guard.owns_lock()) {
      // A filter that passes few records must not keep appenders waiting.
      guard.unlock();
      guard.lock();
      // After a generation change the positions may no longer match the records, so the walk ends.
      if (list.generation != generation) return FindNext::end;
      present = scanEntryCount(list);
    }
    const ScanEntry record = readScanEntry(list, handle.position);
    // The position and the caller's index move on even for records the filter rejects.
    ++handle.position;
    ++index;
    if (handle.noFilter != 0 || passes(record, handle)) {
      out = record;
      // The copy's name stays in the list, so the record is marked as borrowing it.
      out.borrowedName = 1;
      return FindNext::found;
    }
  }
  return FindNext::end;
}

}  // namespace orvicel
