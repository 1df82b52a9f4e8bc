// Where a FAT32 volume keeps the copy of its boot record: the boot sector
// six sectors in (where the copy itself says it lies), with the FSInfo
// sector behind it.
#pragma once

#include <cstdint>
#include <vector>

#include "disk/file_system_opener.h"

namespace orvicel {

std::vector<BootRecordCopy> fat32BootRecordCopies(DiskSectors& disk, std::uint64_t start, std::uint64_t volumeSectors);

}  // namespace orvicel
