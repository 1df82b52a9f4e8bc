#include "app/explorer/explorer_rows.h"

#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {

namespace {

ScanEntry folderRecord(std::uint8_t kind) {
  ScanEntry record;
  record.kind = kind;
  record.attribute = attributeFolder;
  record.status = entryStatusUnparsed;
  record.borrowedName = 1;
  record.allocated = 1;
  return record;
}

VirtualFolderId fatFolderId(VirtualFolder folder) {
  switch (folder) {
    case VirtualFolder::lostFiles: return VirtualFolderId::lostFiles;
    case VirtualFolder::rebuild: return VirtualFolderId::rebuild;
    case VirtualFolder::rawFiles: return VirtualFolderId::rawFiles;
  }
  return VirtualFolderId::lostFiles;
}

struct NtfsVirtual {
  std::uint64_t record;
  NtfsFolderRef reference;
  std::uint8_t mark;
};

NtfsVirtual ntfsVirtual(VirtualFolder folder) {
  switch (folder) {
    case VirtualFolder::lostFiles: return {ntfsLostFilesRecord, ntfsLostFilesFolderRef, virtualRowLostFiles};
    case VirtualFolder::rebuild: return {ntfsRebuildRecord, ntfsRebuildFolderRef, virtualRowRebuild};
    case VirtualFolder::rawFiles: return {ntfsRawFilesRecord, ntfsRawFilesFolderRef, virtualRowRawFiles};
  }
  return {ntfsLostFilesRecord, ntfsLostFilesFolderRef, virtualRowLostFiles};
}

ScanEntry ntfsFolderRecord(VirtualFolder folder, std::uint8_t kind) {
  const NtfsVirtual ids = ntfsVirtual(folder);
  ScanEntry record = folderRecord(kind);
  setNtfsAttributes(record, ntfsAttributeFolder);
  record.mftRecord.set(ids.record);
  record.parentIsRoot = ids.mark;
  setNtfsSourceOffset(record, ids.reference);
  return record;
}

}  // namespace

ScanEntry virtualFolderRow(VirtualFolder folder, ListingFamily family) {
  if (family == ListingFamily::ntfs) return ntfsFolderRecord(folder, entryKindVirtualRow);
  ScanEntry record = folderRecord(entryKindVirtualRow);
  record.firstCluster.set(static_cast<std::uint32_t>(fatFolderId(folder)));
  return record;
}

ScanEntry ntfsFolderLinkRow(VirtualFolder folder) { return ntfsFolderRecord(folder, entryKindFolderLink); }

ScanEntry parentRow(std::uint32_t reference, ListingFamily family, std::uint64_t ntfsRecord) {
  ScanEntry record = folderRecord(entryKindDotRecord);
  record.firstCluster.set(reference);
  if (family == ListingFamily::ntfs) {
    setNtfsAttributes(record, ntfsAttributeFolder);
    record.mftRecord.set(ntfsRecord);
    record.parentIsRoot = ntfsRecord == ntfsRootRecord ? 1 : 0;
  }
  return record;
}

}  // namespace orvicel
