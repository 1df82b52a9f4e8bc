// The long-name slots in front of an 8.3 slot: how many there are, and the
// name they spell when they belong to that 8.3 slot.
#pragma once

#include <cstdint>
#include <span>

#include "filesystems/listing/dir_handle.h"

namespace orvicel {

// The consecutive long-name slots from `offset` on, within the folder data:
// live ones (first byte neither 0 nor 0xE5), or deleted ones (0xE5).
std::uint32_t countLongNameSlots(std::span<const std::uint8_t> folder, std::uint32_t offset, bool deleted);

// Puts the long name spelled by the slots in [runStart, shortOffset) into
// the handle, read from the 8.3 slot backwards, when they belong to the
// 8.3 slot at shortOffset. A live set must run 1, 2, ... up to the slot
// marked last and carry the 8.3 name's checksum. A deleted set has lost its
// sequence numbers and the name's first byte: its slots must share one
// checksum that some first byte gives with the rest of the 8.3 name. The
// name ends before a 0x0000 or 0xFFFF unit or after 255 units. Returns
// whether a name was put.
bool attachLongName(std::span<const std::uint8_t> folder, std::uint32_t runStart, std::uint32_t shortOffset,
                    bool deleted, DirHandle& handle);

}  // namespace orvicel
