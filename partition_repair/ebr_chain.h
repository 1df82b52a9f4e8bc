// Logical volumes put back into the chain of extended boot records of a
// disk's extended partition. The chain is walked as the system walks it,
// past a record whose entry is damaged where its link holds, and every
// record it reaches stays in it with its logical volume: a repair never
// loses a logical volume the chain still led to. A lost volume takes the
// record that stands before it listing none (its entry damaged or
// emptied), else an EBR of its own in the free sector where the tools put
// it (right behind the previous logical volume, or at the container's
// start for the first); the links are written again in disk order.
#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "disk/partitions/sector_reader.h"
#include "partition_repair/repair_plan.h"

namespace orvicel {

// The EBRs that change (none when the chain already lists every volume).
// `container` is the extended entry of sector 0.
std::variant<std::vector<PlannedWrite>, PlanFailure> ebrChainWrites(DiskSectors& disk, const MbrEntry& container,
                                                                     std::span<const LogicalVolume> lost);

}  // namespace orvicel
