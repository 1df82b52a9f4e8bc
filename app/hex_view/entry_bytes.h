// The hex view's bytes of a found entry (existing, deleted, lost or
// carved), read through its volume's file-system object as the recovery
// would save them.
#pragma once

#include <memory>

#include "app/hex_view/hex_page_cache.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/readers/file_system.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The volume and carved-file reader must outlive the source; the entry is
// copied.
std::unique_ptr<HexByteSource> entryBytes(const FileSystem& fileSystem, MountedVolume& volume, CarvedFileData& carved,
                                          const ScanEntry& entry);

}  // namespace orvicel
