/*
 * Lower-cases and splits the typed mask into fixed slots, then tests a name against each slot
 * until the first empty one.
 */
#include "filesystems/listing/name_mask.h"

#include <algorithm>

#include "core/case_tables.h"
#include "core/wildcard.h"

namespace orvicel {

void NameMask::assign(std::u16string_view text) {
  std::u16string lower(text.substr(0, std::min(text.size(), maxSplitUnits)));
  const CaseTables& cases = caseTables();
  for (char16_t& unit : lower) unit = cases.lowerUnit[unit];
  slots_.assign(maskSlotCount, MaskSlot{});
  // splitMaskList fills the pre-sized slots and returns how many it used, so the vector shrinks to
  // those; the kept text is cut to 193 units only after splitting.
  slots_.resize(splitMaskList(lower, slots_));
  lower.resize(std::min(lower.size(), maxTextUnits));
  text_ = std::move(lower);
}

bool NameMask::matches(std::u16string_view name) const {
  for (const MaskSlot& slot : slots_) {
    const std::u16string_view mask(slot.data(), std::find(slot.begin(), slot.end(), u'\0') - slot.begin());
    if (mask.empty()) break;  // the end of the list
    if (matchWildcard(name, mask)) return true;
  }
  return false;
}

}  // namespace orvicel
