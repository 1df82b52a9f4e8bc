// Lists of file-name masks as the user types them ("*.jpg; *.png,*.gif"),
// split into the fixed slots that the filters read.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace orvicel {

// One mask: 31 characters and a terminator. A longer mask keeps its first 31
// characters.
inline constexpr std::size_t maskSlotLength = 32;
using MaskSlot = std::array<char16_t, maskSlotLength>;

// At most this many separators are honoured; the next one ends the list.
inline constexpr std::size_t maxMaskSeparators = 256;
// Every mask the split can give, plus the empty slot that ends the list.
inline constexpr std::size_t maskSlotCount = maxMaskSeparators + 2;

// Spaces are dropped and "," or ";" ends a mask; the slot after the last
// mask is left empty to end the list. Readers stop at the first empty slot,
// so "a,,b" gives "a", "", "b" and its readers see only "a". A table with
// fewer than maskSlotCount slots takes as many masks as leave room for the
// end slot. Returns the number of slots before the end slot.
std::size_t splitMaskList(std::u16string_view text, std::span<MaskSlot> slots);

}  // namespace orvicel
