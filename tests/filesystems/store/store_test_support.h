// What the entry store's tests share beyond the allocation faults and
// recorders: a record to put in the lists.
#pragma once

#include <cstdint>

#include "filesystems/store/scan_entry.h"
#include "tests/core/allocation_faults.h"

namespace orvicel::test {

// A record with the fields the list logic looks at.
ScanEntry entryWith(std::uint32_t firstCluster, std::uint32_t parent, std::uint32_t name = 0);

}  // namespace orvicel::test
