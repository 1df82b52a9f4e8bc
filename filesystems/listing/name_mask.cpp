#include "filesystems/listing/name_mask.h"

#include <algorithm>

#include "core/case_tables.h"
#include "core/wildcard.h"

namespace orvicel {

void NameMask::assign(std::u16string_view text) {
  text_.assign(text.substr(0, std::min(text.size(), maxTextUnits)));
  const CaseTables& cases = caseTables();
  for (char16_t& unit : text_) unit = cases.lowerUnit[unit];
  slots_.assign(maskSlotCount, MaskSlot{});
  slots_.resize(splitMaskList(text_, slots_));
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
