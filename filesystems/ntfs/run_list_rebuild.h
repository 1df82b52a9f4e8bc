// One run list for a file whose $DATA was split over extension records: the
// pieces the $ATTRIBUTE_LIST names, joined in VCN order. Each piece's first
// run holds an absolute LCN; it is re-encoded relative to the LCN the
// previous piece ended on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/store/dyn_list.h"

namespace orvicel {

// The joined run list, ending with its 0 header; empty when the record (a
// fixed-up FILE record) has no $ATTRIBUTE_LIST or no piece could be read.
// A piece that cannot be read ends the list there; a gap between pieces
// becomes a sparse run, and a piece that overlaps the list so far ends it.
std::vector<std::uint8_t> rebuildDataRunList(const MountedVolume& volume, std::span<const std::uint8_t> baseRecord,
                                             const DynList* extensionRecords);

}  // namespace orvicel
