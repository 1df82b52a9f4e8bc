// Recognising FAT folder data in free space (for the FAT free-space scan):
// the first slot in a run of bytes that starts a believable entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

// Walks the 32-byte slots of `data` while at least 96 bytes are left and
// returns the offset of the first that starts a plausible entry: an 8.3
// slot of a file or folder with an upper-case printable name and sane
// dates (1995 to this year) and time, or a long-name slot that forms a
// consistent pair with the next slot. Empty when a slot rules the data out
// (an empty or odd 8.3 slot, a name in lower case, impossible dates) or
// nothing is found.
std::optional<std::size_t> fatFindPlausibleEntry(std::span<const std::uint8_t> data);

}  // namespace orvicel
