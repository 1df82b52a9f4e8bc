/*
 * Copies a found name into its fixed buffer, cut to the buffer's capacity.
 */
#include "carving/analysis/analyser_contract.h"

#include <algorithm>

namespace orvicel {

void RawFoundName::assign(std::u16string_view text) noexcept {
  length_ = std::min(text.size(), capacity);
  std::copy_n(text.begin(), length_, units_.begin());
}

}  // namespace orvicel
