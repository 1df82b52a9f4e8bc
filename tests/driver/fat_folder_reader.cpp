/*
 * Lists one FAT12, FAT16 or FAT32 folder for the driver's walk, passing each kept record to the
 * caller's callback with its listed name and folder flag. Subfolders are addressed by their first
 * cluster, and the root by rootFolder. Volume labels, records with the unusable short-name cluster
 * and dot entries are left out.
 */
#include "tests/driver/fat_folder_reader.h"

#include "disk/fs_kind.h"
#include "filesystems/fat/fat_entry_parser.h"
#include "filesystems/fat/fat_find.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/store/scan_entry_codes.h"
#include "app/explorer/listed_record_name.h"

namespace orvicel::test {
namespace {

bool isDotName(std::u16string_view name) { return name == u"." || name == u".."; }

// FAT12 and FAT16 keep their root in a fixed area, named folder 1.
std::uint32_t rootFolder(const MountedVolume& volume) {
  // FAT32 roots are reached through the root cluster, while the FAT12 and FAT16 fixed root uses
  // the id 1.
  return volume.fsKind == FsKind::fat32 ? volume.rootCluster : 1;
}

}  // namespace

void FatFolderReader::listFolder(const ScanEntry* folder, const Found& found) {
  listFolderId(folder != nullptr ? folder->firstCluster.get() : rootFolder(volume_), found);
}

void FatFolderReader::listVirtualFolder(VirtualFolderId folder, const Found& found) {
  listFolderId(static_cast<std::uint32_t>(folder), found);
}

void FatFolderReader::listFolderId(std::uint32_t folderId, const Found& found) {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  std::unique_ptr<DirHandle> handle =
      fatFindFirst(volume_, checks_, &lists_, folderId, record, fatModeFullChecks, index, size, arrayBytes, noDisplayFilter, {});
  if (!handle) return;
  do {
    // The name is worked out before filtering because the dot check below looks at the listed
    // name.
    const std::u16string name = listedRecordName(lists_, folderId, record, handle->currentLongName());
    // Volume-label entries and records whose first cluster marks an unusable short name are never
    // reported.
    const bool labelOrUnusable = (record.attribute & attributeVolumeLabel) != 0 ||
                                 record.firstCluster.get() == unusableShortNameCluster;
    // Dot entries are dropped both by their listed name and by their record kind.
    if (!labelOrUnusable && !isDotName(name) && record.kind != entryKindDotRecord) {
      found(record, name, (record.attribute & attributeFolder) != 0);
    }
  } while (fatFindNext(*handle, record, fatModeFullChecks, index) == 1);
  fatCloseDir(std::move(handle));
}

}  // namespace orvicel::test
