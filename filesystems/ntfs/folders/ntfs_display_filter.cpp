/*
 * Decides whether an NTFS record passes the display filter in two forms. One serves enumerations
 * and the search and is driven by a DirHandle's flags and mask. The other serves the saving
 * statistics and is driven by a StatisticsFilter. Both share passesClassBits, which drops each
 * class of record whose flag is cleared, and passesMetafileBit, which hides '$' names unless asked
 * for. The listing form applies the name mask before anything else, then hides by cleared existing
 * and deleted flags. The statistics form instead lets a set existing flag drop statuses below
 * entryStatusFullyFree.
 */
#include "filesystems/ntfs/folders/ntfs_display_filter.h"

#include <string>

#include "core/activity_table.h"
#include "filesystems/listing/display_filter.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/listing/raw_entry_name.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {
namespace {

namespace bit = displayFilter;

bool has(std::int32_t flags, std::int32_t flag) { return (flags & flag) != 0; }
// A record counts as an existing file only with status entryStatusExisting and no folder
// attribute, so the existing flag never hides existing folders.
bool isExistingFile(const ScanEntry& e) { return e.status == entryStatusExisting && !isNtfsFolder(e); }
bool isEncrypted(const ScanEntry& e) { return (ntfsAttributes(e) & ntfsAttributeEncrypted) != 0; }
bool isCompressed(const ScanEntry& e) { return (ntfsAttributes(e) & ntfsAttributeCompressed) != 0; }

// The flags that hide a whole class of record, shared by both predicates.
bool passesClassBits(const ScanEntry& e, std::int32_t flags) {
  // A cleared files flag hides every non-folder record and a cleared folders flag hides every
  // folder; clearing both hides all records.
  if (!has(flags, bit::files) && !isNtfsFolder(e)) return false;
  if (!has(flags, bit::folders) && isNtfsFolder(e)) return false;
  if (!has(flags, bit::overwritten) && e.status < entryStatusFullyFree) return false;
  if (!has(flags, bit::likelyOverwritten) && e.kind == entryKindLikelyOverwritten) return false;
  // Records of kind entryKindOverwritten escape the encrypted and compressed bits; only the
  // overwritten rules judge them.
  if (!has(flags, bit::encrypted) && isEncrypted(e) && e.kind != entryKindOverwritten) return false;
  if (!has(flags, bit::compressed) && isCompressed(e) && e.kind != entryKindOverwritten) return false;
  return true;
}

// Metafiles ($MFT, $Bitmap...) show only when asked for.
bool passesMetafileBit(std::u16string_view name, bool generated, std::int32_t flags) {
  // Empty and generated names never count as metafiles, and with the ntfsMetafiles flag every name
  // passes.
  if (name.empty() || generated || has(flags, bit::ntfsMetafiles)) return true;
  return name.front() != u'$';
}

}  // namespace

bool ntfsDirEntryPassesFilter(const ScanEntry& entry, const DirHandle& handle) {
  // A carved record's name is made by the form below itself.
  if (entry.kind == entryKindCarved) return ntfsDirEntryPassesFilter(entry, handle, {});
  std::u16string scratch;
  return ntfsDirEntryPassesFilter(entry, handle, recordNameForFilter(entry, handle, scratch));
}

bool ntfsDirEntryPassesFilter(const ScanEntry& entry, const DirHandle& handle, std::u16string_view listName) {
  const ActivityScope activity{ActivityId::ntfsDirEntryPassesFilter};
  const std::int32_t flags = handle.filterFlags;
  // Carved records and those whose name handle is generatedName are named by listedRawEntryName;
  // scratch owns that string so the view stays valid for the rest of the call.
  const bool generated = entry.kind == entryKindCarved || entry.name.get() == generatedName;
  std::u16string scratch;
  const std::u16string_view name = generated ? std::u16string_view(scratch = listedRawEntryName(entry, handle.lists)) : listName;
  const bool extensionFolder = handle.folderId == static_cast<std::uint32_t>(VirtualFolderId::rawFilesOfExtension);
  // The mask narrows only non-folder records and only when non-empty; in the RAW
  // files-of-extension folder it applies even without the nameMask flag. It runs before the
  // noDisplayFilter shortcut, so it still hides files when no flag is set.
  const bool maskApplies = !isNtfsFolder(entry) && !handle.mask.empty() && (extensionFolder || has(flags, bit::nameMask));
  if (maskApplies && !handle.mask.matches(name)) return false;
  if (flags == noDisplayFilter) return true;
  if (!has(flags, bit::existing) && isExistingFile(entry)) return false;
  if (!has(flags, bit::deleted) &&
      (entry.status <= entryStatusFullyFree || entry.status == entryStatusNotComputable ||
       entry.kind == entryKindLikelyOverwritten || entry.kind == entryKindCarved)) {
    return false;
  }
  return passesClassBits(entry, flags) && passesMetafileBit(name, generated, flags);
}

bool ntfsEntryPassesFilter(const ScanEntry& entry, std::u16string_view name, const StatisticsFilter& filter) {
  const ActivityScope activity{ActivityId::ntfsEntryPassesFilter};
  const std::int32_t flags = filter.flags;
  if (flags == noDisplayFilter) return true;
  // Dot records named with a leading '.' are counted before any mask or flag is looked at.
  if (entry.kind == entryKindDotRecord && !name.empty() && name.front() == u'.') return true;
  const bool generated = entry.kind == entryKindCarved || entry.name.get() == generatedName;
  if (!isNtfsFolder(entry) && has(flags, bit::nameMask) && !filter.mask.empty() && !filter.mask.matches(name)) return false;
  // Here a set existing flag drops every record with status below entryStatusFullyFree rather than
  // admitting only existing files; a cleared one hides existing files as the listing form does.
  if (has(flags, bit::existing)) {
    if (entry.status < entryStatusFullyFree) return false;
  } else if (isExistingFile(entry)) {
    return false;
  }
  if (!passesClassBits(entry, flags) || !passesMetafileBit(name, generated, flags)) return false;
  // A fully free record without the deleted flag passes only through a set encrypted or compressed
  // flag. Example: encrypted set, deleted cleared: a fully free encrypted record not of the
  // overwritten kind passes, a fully free plain one does not.
  if (has(flags, bit::deleted) || entry.status != entryStatusFullyFree) return true;
  return (has(flags, bit::encrypted) && isEncrypted(entry) && entry.kind != entryKindOverwritten) ||
         (has(flags, bit::compressed) && isCompressed(entry) && entry.kind != entryKindOverwritten);
}

}  // namespace orvicel
