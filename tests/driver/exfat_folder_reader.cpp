/*
 * Lists one exFAT folder for the driver's walk and passes each record to the caller's callback,
 * with its listed name and a folder flag. listFolder and listVirtualFolder only turn a record, the
 * root cluster or a virtual id into a folder reference. listFolderRef then runs find-first and
 * find-next with full checks, and closes the handle once the folder has been read.
 */
#include "tests/driver/exfat_folder_reader.h"

#include "filesystems/exfat/exfat_find.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/store/scan_entry_codes.h"
#include "app/explorer/listed_record_name.h"

namespace orvicel::test {

void ExfatFolderReader::listFolder(const ScanEntry* folder, const Found& found) {
  // A null folder stands for the root, which is reached through the volume's root cluster.
  listFolderRef(folder != nullptr ? exfatFolderOf(*folder) : exfatFolderById(volume_.rootCluster), found);
}

void ExfatFolderReader::listVirtualFolder(VirtualFolderId folder, const Found& found) {
  listFolderRef(exfatFolderById(static_cast<std::uint32_t>(folder)), found);
}

void ExfatFolderReader::listFolderRef(const ExfatFolderRef& ref, const Found& found) {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  std::unique_ptr<ExfatDirHandle> handle =
      exfatFindFirst(volume_, checks_, &lists_, ref, record, exfatModeFullChecks, index, size, arrayBytes, noDisplayFilter, {});
  // When find-first gives no handle, the callback is never called.
  if (!handle) return;
  do {
    if (record.kind != entryKindDotRecord) {
      found(record, listedRecordName(lists_, ref.id, record, handle->currentLongName()),
            (record.attribute & attributeFolder) != 0);
    }
  } while (exfatFindNext(*handle, record, exfatModeFullChecks, index) == 1);
  exfatCloseDir(std::move(handle));
}

}  // namespace orvicel::test
