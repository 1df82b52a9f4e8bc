// Reading a volume's tables into memory at mount time, for the readers
// that load them: chunk by chunk, so other readers of the device get their
// turn between chunks, with a failed allocation reported once.
#pragma once

#include <cstdint>

#include "disk/file_system_opener.h"
#include "disk/mounted_volume.h"
#include "platform/page_memory.h"

namespace orvicel {

// Reads `sectors` sectors from `first` into memory chunk by chunk. False
// only when the user ended a device wait; unreadable chunks stay zeros.
bool readTable(const MountedVolume& volume, std::uint64_t first, std::uint64_t sectors, platform::PageMemory& into);

// Fresh memory of `bytes` bytes; false, with the volume-tables warning,
// when there is none (or `bytes` is 0 or beyond the address space).
bool allocateOrReport(const MountedVolume& volume, platform::PageMemory& target, std::uint64_t bytes);

// The FAT (FAT12/16/32 and exFAT) from `fatStart` into volume.fat, which
// is volume.fatBytes long. A damaged file system's FAT is not trusted and
// not read: without it the chains run on as if every file were contiguous.
// opened, readError when it cannot be held, or stoppedByUser.
OpenOutcome loadFat(MountedVolume& volume, std::uint64_t fatStart, std::uint32_t fatSectors, bool damaged);

}  // namespace orvicel
