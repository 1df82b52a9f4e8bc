/*
 * Opens the folder with filter flags -1 and an empty mask, then sets noFilter so that fatFindNext
 * returns every later record. Each record is tested with wanted until one matches or the listing
 * ends, and the handle is closed before returning.
 */
#include "filesystems/fat/fat_folder_records.h"

#include <algorithm>

#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_find.h"

namespace orvicel {

std::optional<NamedRecord> findFolderRecord(MountedVolume& volume, EntryChecks& checks, std::uint32_t folderId, FatListMode mode,
                                            const std::function<bool(const ScanEntry&, std::u16string_view)>& wanted,
                                            bool* opened) {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = fatFindFirst(volume, checks, nullptr, folderId, record, mode, index, size, arrayBytes, -1, {});
  // This lets the caller tell a folder that could not be opened from one with no match.
  if (opened != nullptr) *opened = handle != nullptr;
  if (!handle) return std::nullopt;
  handle->noFilter = 1;
  std::optional<NamedRecord> found;
  do {
    if (wanted(record, handle->currentLongName())) {
      // The name is copied because the handle's long name changes on the next fatFindNext.
      found = NamedRecord{record, std::u16string(handle->currentLongName())};
      break;
    }
  } while (fatFindNext(*handle, record, mode, index) == FindNext::found);
  fatCloseDir(std::move(handle));
  return found;
}

std::uint32_t fatRootFolderId(const MountedVolume& volume) {
  return volume.fsKind == FsKind::fat32 ? volume.rootCluster : 1;
}

}  // namespace orvicel
