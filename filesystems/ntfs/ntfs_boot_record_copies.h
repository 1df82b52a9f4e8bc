// Where an NTFS volume keeps the copy of its boot sector: in the sector
// behind the last one the copy itself counts.
#pragma once

#include <cstdint>
#include <vector>

#include "disk/file_system_opener.h"

namespace orvicel {

std::vector<BootRecordCopy> ntfsBootRecordCopies(DiskSectors& disk, std::uint64_t start, std::uint64_t volumeSectors);

}  // namespace orvicel
