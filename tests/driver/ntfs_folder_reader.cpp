/*
 * Walks NTFS folders from the folder index through the reader's find-first, find-next and close
 * calls. The root and the virtual folders are given as a ScanEntry in which only their fixed MFT
 * record number is set. Every record found is handed to the callback with its name and a folder
 * flag, except dot records and entries named . or ..
 */
#include "tests/driver/ntfs_folder_reader.h"

#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/ntfs/folders/ntfs_find.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "scan/mft_pass.h"
#include "tests/driver/list_folder_names.h"

namespace orvicel::test {

// Resets the exploration's control and runs the pass. Only an end of completed counts as success.
bool NtfsFolderReader::readMft(const MountedVolume& volume, Exploration& exploration) {
  resetForMftPass(exploration.control);
  MftPassEvents quiet;
  const MftPassEnd end = readMftPass(volume, exploration, quiet);
  return end == MftPassEnd::completed;
}

void NtfsFolderReader::listFolder(const ScanEntry* folder, const Found& found) {
  // With a null folder, the root is listed through an entry that holds only the root's record
  // number.
  ScanEntry root;
  root.mftRecord.set(ntfsRootRecord);
  listRecord(folder != nullptr ? *folder : root, 0, found);
}

void NtfsFolderReader::listVirtualFolder(VirtualFolderId folder, const Found& found) {
  ScanEntry special;
  // Any virtual folder other than rebuild and rawFiles is listed as the lost files record.
  special.mftRecord.set(folder == VirtualFolderId::rebuild    ? ntfsRebuildRecord
                        : folder == VirtualFolderId::rawFiles ? ntfsRawFilesRecord
                                                              : ntfsLostFilesRecord);
  // Passes the virtual folder's id so that its unnamed carved records can be named from the result
  // lists.
  listRecord(special, static_cast<std::uint32_t>(folder), found);
}

void NtfsFolderReader::listRecord(const ScanEntry& folder, std::uint32_t listFolderId, const Found& found) {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t count = 0;
  std::unique_ptr<NtfsDirHandle> handle =
      ntfsFindFirst(folders_, folder, record, index, count, noDisplayFilter, {}, false);
  // When find-first returns no handle, nothing is reported.
  if (!handle) return;
  do {
    // Carved files have no name in the MFT's lists: the explorer names them.
    const std::u16string name = listedRecordName(lists_, listFolderId, record, handle->currentName);
    // Dot records are skipped by kind, and . and .. entries by name.
    if (record.kind != entryKindDotRecord && name != u"." && name != u"..") {
      found(record, name, (ntfsAttributes(record) & ntfsAttributeFolder) != 0);
    }
  } while (ntfsFindNext(*handle, record, index) == 1);
  ntfsCloseDir(std::move(handle));
}

}  // namespace orvicel::test
