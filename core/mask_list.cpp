/*
 * Copies masks character by character into fixed slots, cutting each at 31 characters and ending
 * the list with an empty slot.
 */
#include "core/mask_list.h"

namespace orvicel {

std::size_t splitMaskList(std::u16string_view text, std::span<MaskSlot> slots) {
  if (slots.empty()) return 0;
  const std::size_t lastMask = slots.size() - 1;  // the end slot must stay free
  std::size_t slot = 0;
  std::size_t length = 0;
  std::size_t separators = 0;
  auto endMask = [&] { slots[slot][length] = u'\0'; };
  for (const char16_t c : text) {
    // Input stops on reaching the last slot, so that slot can hold the end marker.
    if (slot == lastMask) break;
    if (c == u' ') continue;
    if (c == u',' || c == u';') {
      endMask();
      if (++separators > maxMaskSeparators) break;
      ++slot;
      length = 0;
      continue;
    }
    if (length + 1 < maskSlotLength) slots[slot][length++] = c;
  }
  // Example: "a;b" leaves slot at 1 holding b; this ends b and moves to slot 2, which becomes the
  // empty end slot, and 2 is returned.
  if (slot < lastMask) {
    endMask();
    ++slot;
  }
  slots[slot][0] = u'\0';
  return slot;
}

}  // namespace orvicel
