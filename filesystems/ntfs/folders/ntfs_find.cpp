/*
 * Enumerates an NTFS folder as find-first, find-next and close over one NtfsDirHandle.
 * ntfsFindFirst fills the handle from the folder's record number. Root and ordinary folders take
 * their child vector and generation from the caught-up parent index. The four special folders get
 * a "." record and a count taken from their result list. ntfsFindNext dispatches on the kind: it
 * walks children under entryListLock, emits Rebuild pseudo records, or copies list records through
 * nextListRecord with the display filter. The child vector is read only while the index generation
 * stored at open time is unchanged.
 */
#include "filesystems/ntfs/folders/ntfs_find.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "core/activity_table.h"
#include "filesystems/listing/list_folder_listing.h"
#include "filesystems/ntfs/folders/ntfs_display_filter.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/scan_entry_list.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {
namespace {

constexpr std::u16string_view dotDotName = u"..";
constexpr std::u16string_view rebuildPseudoName = u"X_00_X";
// Children looked at per hold of entryListLock.
constexpr std::uint32_t childrenPerLockHold = 4096;

// Caps the count one below the 32-bit maximum so that adding the dot record still fits:
// 5,000,000,000 records give 4294967294, and count then becomes 4294967295.
std::uint32_t clampedCount(std::uint64_t records) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(records, std::numeric_limits<std::uint32_t>::max() - 1));
}

// The folder records an NTFS listing makes itself: "." and "..".
ScanEntry folderRecordOf(std::uint64_t recordNumber) {
  // Dot records borrow their name, carry only the folder attributes and a record number, and leave
  // the status unparsed.
  ScanEntry record;
  record.kind = entryKindDotRecord;
  record.attribute = attributeFolder;
  record.status = entryStatusUnparsed;
  record.borrowedName = 1;
  setNtfsAttributes(record, ntfsAttributeFolder);
  record.mftRecord.set(recordNumber);
  return record;
}

// Lost files counts the EntryList and Rebuild the RebuildList. The RAW folders, like any other
// kind reaching here, count the RawList.
std::uint64_t listRecordsFor(ResultLists& lists, NtfsFolderKind kind) {
  switch (kind) {
    case NtfsFolderKind::lostFiles: return scanEntryCount(lists.entryList);
    case NtfsFolderKind::rebuild: return scanEntryCount(lists.rebuildList);
    default: return scanEntryCount(lists.rawList);
  }
}

VirtualFolderId virtualFolderOfKind(NtfsFolderKind kind) {
  switch (kind) {
    case NtfsFolderKind::rawFiles: return VirtualFolderId::rawFiles;
    case NtfsFolderKind::rawFilesOfExtension: return VirtualFolderId::rawFilesOfExtension;
    case NtfsFolderKind::rebuild: return VirtualFolderId::rebuild;
    default: return VirtualFolderId::lostFiles;
  }
}

void openSpecialFolder(NtfsDirHandle& handle, ScanEntry& out, std::uint32_t& count) {
  // The "." of a special folder is the root record, named by the volume's text handle and
  // referring to the root folder reference.
  out = folderRecordOf(ntfsRootRecord);
  out.parentIsRoot = 1;
  out.name.set(handle.list.lists->volumeTextHandle);
  setNtfsSourceOffset(out, ntfsRootFolderRef);
  std::uint64_t records = 0;
  {
    ResultLists& lists = *handle.list.lists;
    // Both list locks are taken, rawListLock first, only long enough to read the count.
    const std::lock_guard raw(lists.rawListLock);
    const std::lock_guard entries(lists.entryListLock);
    records = listRecordsFor(lists, handle.kind);
  }
  // count includes the "." record and end bounds the walk: 10 RawList records give count 11 and
  // end 10.
  count = clampedCount(records) + 1;
  handle.end = count - 1;
  handle.childCount = count;
  handle.list.size = count;
  handle.list.position = 0;
  handle.list.step = 1;
}

// The ".." record: the folder's parent, found by its number for the
// explorer's chain (the root and lost parents lead to the root record).
void openOrdinaryFolder(NtfsDirHandle& handle, const ScanEntry& folder, ScanEntry& out, const NtfsFolderIndex& index) {
  // The ".." record takes the folder's parent pair as its record number. A non-root parent found
  // in the index gives ".." the grandparent pair and the parent's list offset. Otherwise, for the
  // root or a parent not in the EntryList, it points at Lost files with the root folder reference.
  const std::uint64_t parent = ntfsParentPair(folder);
  out = folderRecordOf(parent);
  out.parentIsRoot = parent == ntfsRootRecord ? 1 : 0;
  handle.currentName = dotDotName;
  const auto parentAt = index.firstWithRecord(parent);
  if (parentAt && parent != ntfsRootRecord) {
    setNtfsParentPair(out, ntfsParentPair(readScanEntry(handle.list.lists->entryList, *parentAt)));
    setNtfsSourceOffset(out, ntfsListOffset(*parentAt));
  } else {
    setNtfsParentPair(out, ntfsLostFilesRecord);
    setNtfsSourceOffset(out, ntfsRootFolderRef);
  }
}

std::u16string_view storedListName(const DirHandle& list, const ScanEntry& record, bool raw) {
  // RAW records are named from rawNames and all others from lostNames; a handle with no stored
  // name gives an empty view.
  const NameStore& names = raw ? list.lists->rawNames : list.lists->lostNames;
  return names.find(record.name.get()).value_or(std::u16string_view{});
}

FindNext nextChild(NtfsDirHandle& handle, ScanEntry& out, std::uint32_t& index) {
  ResultLists* lists = handle.list.lists;
  std::unique_lock guard(lists->entryListLock);
  const auto* children = handle.children;
  // The children stay valid while the index was not reset meanwhile.
  const auto unchanged = [&] {
    // A null child vector (a folder without children) or a changed index generation ends the
    // enumeration, since a reset cleared the vector.
    return children != nullptr && handle.folders->caughtUp().generation() == handle.generation;
  };
  if (!unchanged()) return FindNext::end;
  // examined starts at 1, so the lock is released after every 4096 records looked at within one
  // step. handle.index and index advance for every record examined, passing or not.
  for (std::uint32_t examined = 1; handle.index < handle.end && handle.index < children->size(); ++examined) {
    if (examined % childrenPerLockHold == 0) {
      // A filter that passes few children must not keep appenders waiting.
      guard.unlock();
      guard.lock();
      // The generation is checked again after relocking because the index may have been reset
      // while the lock was free.
      if (!unchanged()) return FindNext::end;
    }
    const std::uint32_t at = (*children)[handle.index];
    const ScanEntry record = readScanEntry(lists->entryList, at);
    ++handle.index;
    ++index;
    handle.currentName = storedListName(handle.list, record, false);
    // With noFilter every child is returned; otherwise the record is judged with the list name
    // already looked up.
    if (handle.list.noFilter != 0 || ntfsDirEntryPassesFilter(record, handle.list, handle.currentName)) {
      out = record;
      // The copy's source offset is its EntryList byte offset: index 3 gives 3 × scanEntrySize,
      // capped at ntfsFirstSpecialRef.
      setNtfsSourceOffset(out, ntfsListOffset(at));
      out.borrowedName = 1;
      return FindNext::found;
    }
  }
  return FindNext::end;
}

FindNext nextRebuildPseudo(NtfsDirHandle& handle, ScanEntry& out, std::uint32_t& index) {
  // Rebuild yields end pseudo records, one per RebuildList record. Each is a folder with record
  // ntfsRebuildPseudoRecord, parent Rebuild and the shared name "X_00_X".
  if (handle.index >= handle.end) return FindNext::end;
  out = ScanEntry{};
  setNtfsAttributes(out, ntfsAttributeFolder);
  out.attribute = attributeFolder;
  out.mftRecord.set(ntfsRebuildPseudoRecord);
  setNtfsParentPair(out, ntfsRebuildRecord);
  out.status = entryStatusMftFreeSpaceView;
  out.borrowedName = 1;
  handle.currentName = rebuildPseudoName;
  ++handle.index;
  ++index;
  return FindNext::found;
}

FindNext nextListCopy(NtfsDirHandle& handle, ScanEntry& out, std::uint32_t& index) {
  // The returned record's list index is taken as list.position - 1 when its source offset is set.
  if (nextListRecord(handle.list, out, index, ntfsDirEntryPassesFilter) == FindNext::end) return FindNext::end;
  // The two RAW folders name their copies from rawNames and Lost files from lostNames.
  const bool raw = handle.kind == NtfsFolderKind::rawFiles || handle.kind == NtfsFolderKind::rawFilesOfExtension;
  handle.currentName = storedListName(handle.list, out, raw);
  setNtfsSourceOffset(out, ntfsListOffset(handle.list.position - 1));
  return FindNext::found;
}

}  // namespace

NtfsFolderKind ntfsFolderKind(std::uint64_t recordNumber) {
  // The four special numbers map to their kinds, 5 to the root, and every other number to an
  // ordinary folder.
  switch (recordNumber) {
    case ntfsRootRecord: return NtfsFolderKind::root;
    case ntfsLostFilesRecord: return NtfsFolderKind::lostFiles;
    case ntfsRebuildRecord: return NtfsFolderKind::rebuild;
    case ntfsRawFilesRecord: return NtfsFolderKind::rawFiles;
    case ntfsRawFilesOfExtensionRecord: return NtfsFolderKind::rawFilesOfExtension;
    default: return NtfsFolderKind::ordinary;
  }
}

std::unique_ptr<NtfsDirHandle> ntfsFindFirst(NtfsFolderIndex& folders, const ScanEntry& folder, ScanEntry& out, std::uint32_t& index,
                                             std::uint32_t& count, std::int32_t filterFlags, std::u16string_view mask,
                                             bool countChildren) {
  const ActivityScope activity{ActivityId::ntfsFindFirst};
  auto handle = std::make_unique<NtfsDirHandle>();
  handle->recordNumber = folder.mftRecord.get();
  handle->kind = ntfsFolderKind(handle->recordNumber);
  handle->folders = &folders;
  handle->list.lists = &folders.lists();
  handle->list.filterFlags = filterFlags;
  handle->list.mask.assign(mask);
  handle->list.recordFromList = 1;
  // The folder id lets the display filter apply the mask inside the RAW files-of-extension folder
  // without the nameMask flag.
  handle->list.folderId = static_cast<std::uint32_t>(virtualFolderOfKind(handle->kind));
  index = 0;
  out.borrowedName = 1;
  // Special folders return at once with their "." record, and their count comes from their list,
  // not the parent index.
  if (handle->kind != NtfsFolderKind::root && handle->kind != NtfsFolderKind::ordinary) {
    openSpecialFolder(*handle, out, count);
    return handle;
  }
  {
    // caughtUp requires entryListLock held; it indexes records appended since, and the children,
    // end and generation are read under the same hold.
    const std::lock_guard guard(folders.lists().entryListLock);
    const NtfsFolderIndex& folderIndex = folders.caughtUp();
    handle->children = folderIndex.children(handle->recordNumber);
    // Without children end is 0, so nextChild ends at once.
    handle->end = handle->children == nullptr ? 0 : clampedCount(handle->children->size());
    handle->generation = folderIndex.generation();
    if (countChildren) handle->childCount = handle->end;
    if (handle->kind == NtfsFolderKind::ordinary) openOrdinaryFolder(*handle, folder, out, folderIndex);
  }
  // An ordinary folder returns its ".." record first, so count is children + 1 and no child is
  // read yet.
  if (handle->kind == NtfsFolderKind::ordinary) {
    count = handle->end + 1;
    return handle;
  }
  // The root has no dot record: count is its children and out is the first passing child. If none
  // passes, the handle is destroyed and null is returned.
  count = handle->end;
  if (nextChild(*handle, out, index) == FindNext::end) return nullptr;
  return handle;
}

FindNext ntfsFindNext(NtfsDirHandle& handle, ScanEntry& out, std::uint32_t& index) {
  const ActivityScope activity{ActivityId::ntfsFindNext};
  switch (handle.kind) {
    case NtfsFolderKind::root:
    case NtfsFolderKind::ordinary: return nextChild(handle, out, index);
    case NtfsFolderKind::rebuild: return nextRebuildPseudo(handle, out, index);
    default: return nextListCopy(handle, out, index);
  }
}

void ntfsCloseDir(std::unique_ptr<NtfsDirHandle> handle) {
  const ActivityScope activity{ActivityId::ntfsCloseDir};
  // Destroys the handle; an empty pointer is reset as a no-op.
  handle.reset();
}

}  // namespace orvicel
