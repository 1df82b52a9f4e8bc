// Looking through one on-disk FAT folder's records for the first that satisfies a
// test, with every record returned (no display filter).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_entry_parser.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct NamedRecord {
  ScanEntry record;
  std::u16string name;
};

// The first record of the folder for which `wanted(record, name)` holds;
// `checks` judge its deleted entries; empty when the folder cannot be opened or none does. `opened` (when
// given) tells which.
std::optional<NamedRecord> findFolderRecord(MountedVolume& volume, EntryChecks& checks, std::uint32_t folderId, FatListMode mode,
                                            const std::function<bool(const ScanEntry&, std::u16string_view)>& wanted,
                                            bool* opened = nullptr);

// The folder id of the root of the mounted FAT volume: 1 for the fixed
// FAT12/16 root, else the root cluster.
std::uint32_t fatRootFolderId(const MountedVolume& volume);

}  // namespace orvicel
