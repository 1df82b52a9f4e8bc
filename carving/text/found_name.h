// Turns a name found inside a carved text into one that can be created as a
// single file: no path separators, no control characters, no reserved
// device name, at most 255 characters with its extension.
#pragma once

#include <string_view>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

inline constexpr std::size_t longestFoundName = 255;

// `stem` + `extension` into `out`; the stem is trimmed of white space and
// cut so that the whole fits. Leaves `out` empty when nothing of the stem
// is left.
void setFoundName(RawFoundName& out, std::u16string_view stem, std::u16string_view extension);

}  // namespace orvicel
