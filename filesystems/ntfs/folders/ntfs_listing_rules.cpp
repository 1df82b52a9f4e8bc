/*
 * Implements the NTFS ListingRules: how records are dated, drawn and attributed in the views, and
 * how the four virtual folders map between record numbers, folder references and made rows. The
 * ntfsVirtual table is the one mapping for lookups in both directions and for the rows
 * ntfsFolderRow builds. virtualFolderOf and virtualFolderOfRow search it by reference or by
 * record. Dates and date sorting both use the NTFS change time.
 */
#include "filesystems/ntfs/folders/ntfs_listing_rules.h"

#include "filesystems/listing/made_rows.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

namespace {

// One virtual folder's MFT record number, its folder reference and the mark stored in a made row's
// parentIsRoot.
struct NtfsVirtual {
  std::uint64_t record;
  NtfsFolderRef reference;
  std::uint8_t mark;
};

NtfsVirtual ntfsVirtual(VirtualFolderId folder) {
  switch (folder) {
    case VirtualFolderId::lostFiles: return {ntfsLostFilesRecord, ntfsLostFilesFolderRef, virtualRowLostFiles};
    case VirtualFolderId::rebuild: return {ntfsRebuildRecord, ntfsRebuildFolderRef, virtualRowRebuild};
    case VirtualFolderId::rawFiles: return {ntfsRawFilesRecord, ntfsRawFilesFolderRef, virtualRowRawFiles};
    // Both RAW folders share the RAW files mark but keep their own record and reference.
    case VirtualFolderId::rawFilesOfExtension:
      return {ntfsRawFilesOfExtensionRecord, ntfsRawFilesOfExtensionFolderRef, virtualRowRawFiles};
  }
  // A value outside the enum falls back to Lost files.
  return {ntfsLostFilesRecord, ntfsLostFilesFolderRef, virtualRowLostFiles};
}

constexpr VirtualFolderId virtualFolders[] = {VirtualFolderId::lostFiles, VirtualFolderId::rebuild,
                                              VirtualFolderId::rawFiles, VirtualFolderId::rawFilesOfExtension};

ScanEntry ntfsFolderRow(VirtualFolderId folder, std::uint8_t kind) {
  const NtfsVirtual ids = ntfsVirtual(folder);
  ScanEntry record = madeFolderRow(kind);
  setNtfsAttributes(record, ntfsAttributeFolder);
  record.mftRecord.set(ids.record);
  record.parentIsRoot = ids.mark;
  // The folder reference goes in the source offset, where listed copies keep theirs.
  setNtfsSourceOffset(record, ids.reference);
  return record;
}

}  // namespace

std::optional<ShownDate> NtfsListingRules::shownDate(const ScanEntry& record) const {
  const std::uint64_t filetime = ntfsChangeTime(record);
  // A zero change time shows no date; any other is converted from ticks by
  // platform::dateTimeFromTicks and shown in UTC with the time.
  if (filetime == 0) return std::nullopt;
  return ShownDate{.time = platform::dateTimeFromTicks(filetime), .withTime = true, .utc = true};
}

std::uint32_t NtfsListingRules::windowsAttributes(const ScanEntry& record) const {
  constexpr std::uint32_t windowsFolderAttribute = 0x10;
  const std::uint32_t attributes = ntfsAttributes(record);
  // Clears the internal folder bit and sets 0x10 in its place, keeping all other bits: 0x10000020
  // gives 0x30.
  return (attributes & ~ntfsAttributeFolder) | ((attributes & ntfsAttributeFolder) != 0 ? windowsFolderAttribute : 0);
}

std::uint64_t NtfsListingRules::dateSortKey(const ScanEntry& record) const { return ntfsChangeTime(record); }

EntryLook NtfsListingRules::rowLook(const ScanEntry& record, std::u16string_view name) const {
  // Dot records and every kind numbered above them are drawn as existing, before any status or
  // attribute is looked at.
  if (record.kind >= entryKindDotRecord) return EntryLook::existing;
  if (record.status < entryStatusFullyFree) return EntryLook::overwritten;
  const std::uint32_t attributes = ntfsAttributes(record);
  EntryLook look = EntryLook::existing;
  // The first match wins: metafile name (never for carved records), encrypted, compressed, then
  // the deleted statuses. The likely-overwritten kind then overrides whatever was chosen.
  if (record.kind != entryKindCarved && name.starts_with(u'$')) {
    look = EntryLook::special;
  } else if ((attributes & ntfsAttributeEncrypted) != 0) {
    look = EntryLook::encrypted;
  } else if ((attributes & ntfsAttributeCompressed) != 0) {
    look = EntryLook::compressed;
  } else if (record.status == entryStatusFullyFree || record.status == entryStatusNotComputable ||
             record.status == 252 || record.status == 253) {
    look = EntryLook::deleted;
  }
  if (record.kind == entryKindLikelyOverwritten) look = EntryLook::notDetected;
  return look;
}

EntryLook NtfsListingRules::treeLook(const ScanEntry& record) const {
  if (record.status < entryStatusFullyFree) return EntryLook::overwritten;
  const std::uint32_t attributes = ntfsAttributes(record);
  // The tree tests compressed before encrypted, the reverse of rowLook, and has no metafile or
  // likely-overwritten case.
  if ((attributes & ntfsAttributeCompressed) != 0) return EntryLook::compressed;
  if ((attributes & ntfsAttributeEncrypted) != 0) return EntryLook::encrypted;
  return record.status == entryStatusFullyFree ? EntryLook::deleted : EntryLook::existing;
}

std::uint32_t NtfsListingRules::virtualFolderReference(VirtualFolderId folder) const {
  return ntfsVirtual(folder).reference;
}

std::optional<VirtualFolderId> NtfsListingRules::virtualFolderOf(std::uint32_t reference) const {
  // A linear scan of the four virtual folders; a reference matching none gives nullopt.
  for (const VirtualFolderId folder : virtualFolders) {
    if (ntfsVirtual(folder).reference == reference) return folder;
  }
  return std::nullopt;
}

std::optional<VirtualFolderId> NtfsListingRules::virtualFolderOfRow(const ScanEntry& record) const {
  for (const VirtualFolderId folder : virtualFolders) {
    // The same scan by MFT record number, so a made virtual row maps back to its folder.
    if (ntfsVirtual(folder).record == record.mftRecord.get()) return folder;
  }
  return std::nullopt;
}

ScanEntry NtfsListingRules::virtualFolderRow(VirtualFolderId folder) const {
  return ntfsFolderRow(folder, entryKindVirtualRow);
}

std::optional<ScanEntry> NtfsListingRules::folderLinkRow(VirtualFolderId folder) const {
  // The same row as virtualFolderRow but of the folder-link kind; NTFS always returns one.
  return ntfsFolderRow(folder, entryKindFolderLink);
}

ScanEntry NtfsListingRules::parentRow(std::uint32_t reference, std::optional<std::uint64_t> parentRecord) const {
  // Without a parent record the row leads to the root, record 5, and is marked as root.
  const std::uint64_t recordNumber = parentRecord.value_or(ntfsRootRecord);
  ScanEntry record = madeFolderRow(entryKindDotRecord);
  // The folder reference is kept in firstCluster.
  record.firstCluster.set(reference);
  setNtfsAttributes(record, ntfsAttributeFolder);
  record.mftRecord.set(recordNumber);
  record.parentIsRoot = recordNumber == ntfsRootRecord ? 1 : 0;
  return record;
}

bool NtfsListingRules::isRootFolder(const FolderToList& folder, std::uint32_t rootReference) const {
  // A record on hand decides by MFT number 5; without one the reference is compared with
  // rootReference.
  if (folder.record) return folder.record->mftRecord.get() == ntfsRootRecord;
  return folder.reference == rootReference;
}

bool NtfsListingRules::listsUnsorted(const FolderToList& folder) const {
  const std::optional<VirtualFolderId> listed =
      folder.record ? virtualFolderOfRow(*folder.record) : virtualFolderOf(folder.reference);
  // Lost files and both RAW folders list unsorted; Rebuild and ordinary folders stay sorted.
  return listed && *listed != VirtualFolderId::rebuild;
}

}  // namespace orvicel
