// An entry's data read whole into memory, through its file system's saver,
// for the previews and the search that need a file's bytes at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

inline constexpr std::uint64_t wholeFile = ~std::uint64_t{0};
inline constexpr std::uint64_t maxFoundFileBytes = 0x10000000;

// The first `maxBytes` bytes of an entry (wholeFile: all of it) in a new
// buffer, which then holds exactly those bytes (zeros where the device
// failed). False, with nothing read, when that is more than
// maxFoundFileBytes; true otherwise, also when its file system has no data
// for the entry (the buffer is then empty).
bool readFoundFileToMemory(const FileSystem& fileSystem, MountedVolume& volume, const SavingContext& saving,
                           const ScanEntry& entry, std::vector<std::byte>& memory, std::uint64_t maxBytes);

}  // namespace orvicel
