// The volume label NTFS keeps in its volume file (MFT record 3), for the
// volume recognition.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orvicel {

// The resident volume-name attribute (0x60) of the record as read from the
// disk (fixups not yet applied): at most 128 UTF-16 units, up to a zero
// unit. Empty when the record is no FILE record or holds no such name.
std::u16string ntfsReadVolumeLabel(std::span<const std::uint8_t> volumeRecord);

}  // namespace orvicel
