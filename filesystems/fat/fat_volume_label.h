// The volume label a FAT root folder holds (for the volume recognition).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orvicel {

// The label of the first of the folder's first 16 slots that is a label
// (attribute bit 0x08, not a long-name slot): its 11 bytes as windows-1250,
// up to two spaces in a row, trailing spaces cut (all spaces: empty).
// Empty when there is none.
std::u16string fatReadVolumeLabel(std::span<const std::uint8_t> folder);

}  // namespace orvicel
