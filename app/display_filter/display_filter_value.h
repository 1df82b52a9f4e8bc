// What the display filter says, as one value: the flags and the lower-cased
// name mask that the listings, the search and the recovery statistics apply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/display_filter/display_filter_checks.h"

namespace orvicel {

struct DisplayFilterValue {
  std::int32_t flags = 0;
  std::u16string mask;

  bool operator==(const DisplayFilterValue&) const = default;
};

// The mask text is taken up to this many units.
inline constexpr std::size_t maxDisplayMaskUnits = 4096;

// The filter the boxes and the mask edit give.
DisplayFilterValue displayFilterValueOf(const DisplayFilterChecks& checks, std::u16string_view maskText);

// The mask in the RAW folder of one carved extension: "*.ext" lower-cased;
// the carved 8-bit and UTF-16 texts ("txta", "txtu") are named "*.a.txt"
// and "*.u.txt".
std::u16string rawExtensionMask(std::u16string_view extension);

// The filter for listing a folder: in the RAW folder of one extension
// (`rawExtension` not empty) its mask replaces the user's, whatever group
// was chosen.
DisplayFilterValue filterForFolder(const DisplayFilterValue& filter, std::u16string_view rawExtension);

}  // namespace orvicel
