/*
 * Decides which FAT and exFAT records pass the display filter: for enumerations from a handle's
 * flags and mask, and for the saving statistics from a StatisticsFilter. Both first settle the
 * name mask and the cases that always pass, then drop records by the existing and deleted bits,
 * and end in the shared kind tests and a final test that some bit admits the record's state.
 */
#include "filesystems/listing/display_filter.h"

#include <string>

#include "core/activity_table.h"
#include "filesystems/listing/name_mask.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {
namespace {

namespace bit = displayFilter;

// Existing means allocated and not flagged deleted; everything else counts as deleted in these
// tests.
bool isExisting(const ScanEntry& entry) { return entry.allocated == 1 && entry.deleted == 0; }
bool has(std::int32_t flags, std::int32_t flag) { return (flags & flag) != 0; }

// The tests after the name test that both predicates share: which kinds of
// record the flags show.
bool passesKindBits(const ScanEntry& entry, std::int32_t flags) {
  if (!has(flags, bit::files) && !isFolder(entry)) return false;
  if (!has(flags, bit::folders) && isFolder(entry)) return false;
  if (!has(flags, bit::overwritten) && entry.kind == entryKindOverwritten) return false;
  if (!has(flags, bit::likelyOverwritten) && entry.kind == entryKindLikelyOverwritten) return false;
  return true;
}

bool passesFinalBits(const ScanEntry& entry, std::int32_t flags) {
  return has(flags, bit::deleted) || isExisting(entry) ||
         (has(flags, bit::overwritten) && entry.kind == entryKindOverwritten) ||
         (has(flags, bit::likelyOverwritten) && entry.kind == entryKindLikelyOverwritten);
}

}  // namespace

bool fatDirEntryPassesFilter(const ScanEntry& entry, const DirHandle& handle) {
  const ActivityScope activity{ActivityId::fatDirEntryPassesFilter};
  const std::int32_t flags = handle.filterFlags;
  const bool carved = entry.kind == entryKindCarved;
  std::u16string scratch;
  const bool extensionFolder = handle.folderId == static_cast<std::uint32_t>(VirtualFolderId::rawFilesOfExtension);
  // No filter (-1) or a dot record skips every test below except the mask of the extension folder.
  const bool unfiltered = flags == noDisplayFilter || entry.kind == entryKindDotRecord;
  // Folders are never narrowed by the mask; the folder of one extension
  // narrows its files by it even when nothing else is filtered.
  const bool masked =
      !isFolder(entry) && !handle.mask.empty() && (extensionFolder || (!unfiltered && has(flags, bit::nameMask)));
  // The name is only built when the mask applies, since a carved record's name may have to be
  // generated into scratch.
  if (masked && !handle.mask.matches(recordNameForFilter(entry, handle, scratch))) return false;
  if (unfiltered) return true;

  if (isFolder(entry)) {
    // "." and ".." always show.
    const std::u16string_view name = recordNameForFilter(entry, handle, scratch);
    // Any non-carved folder whose name starts with '.' passes here, not only "." and "..".
    if (!carved && !name.empty() && name.front() == u'.') return true;
  }
  // Without the existing bit, existing files drop out but existing folders go on to the kind
  // tests.
  if (!has(flags, bit::existing) && isExisting(entry) && !isFolder(entry)) return false;
  // Without the deleted bit, unallocated, flagged-deleted and both overwritten kinds drop out,
  // whatever the overwritten bits say.
  if (!has(flags, bit::deleted) && (entry.allocated == 0 || entry.deleted != 0 || entry.kind == entryKindOverwritten ||
                                    entry.kind == entryKindLikelyOverwritten)) {
    return false;
  }
  // Example: flags 0x1A0 (deleted, files, folders) on an overwritten file pass the test above, but
  // passesKindBits rejects it because 0x2 is clear.
  return passesKindBits(entry, flags) && passesFinalBits(entry, flags);
}

bool fatEntryPassesFilter(const ScanEntry& entry, std::u16string_view name, const StatisticsFilter& filter) {
  const ActivityScope activity{ActivityId::fatEntryPassesFilter};
  std::int32_t flags = filter.flags;
  // The name comes from the caller here, and unfiltered records are never narrowed by the mask,
  // not even in the extension folder.
  if (flags == noDisplayFilter || entry.kind == entryKindDotRecord) return true;
  if (entry.kind != entryKindCarved && !name.empty() && name.front() == u'.') return true;
  // The statistics count files and folders alike.
  flags |= bit::files | bit::folders;
  // The mask applies only to files and only when the nameMask bit is set.
  if (!isFolder(entry) && has(flags, bit::nameMask) && !filter.mask.empty() && !filter.mask.matches(name)) {
    return false;
  }
  // The existing bit decides here: set, it drops both overwritten kinds; clear, it drops existing
  // files. The deleted bit is left to passesFinalBits.
  if (has(flags, bit::existing)) {
    if (entry.kind == entryKindOverwritten || entry.kind == entryKindLikelyOverwritten) return false;
  } else if (isExisting(entry) && !isFolder(entry)) {
    return false;
  }
  return passesKindBits(entry, flags) && passesFinalBits(entry, flags);
}

}  // namespace orvicel
