/*
 * Builds the filter value from the boxes and the mask text, and gives the RAW folders their own
 * masks. Both kinds of mask are lower-cased, so matching sees a single case.
 */
#include "app/display_filter/display_filter_value.h"

#include <algorithm>

#include "core/case_tables.h"

namespace orvicel {
namespace {

// Each UTF-16 unit is mapped on its own through the lowerUnit table, so the length never changes.
std::u16string lowerCased(std::u16string_view text) {
  const CaseTables& cases = caseTables();
  std::u16string lower(text);
  for (char16_t& unit : lower) unit = cases.lowerUnit[unit];
  return lower;
}

}  // namespace

DisplayFilterValue displayFilterValueOf(const DisplayFilterChecks& checks, std::u16string_view maskText) {
  // The text is cut before it is lower-cased: a 5000-unit text keeps only its first 4096 units.
  return {displayFilterFlagsOf(checks), lowerCased(maskText.substr(0, std::min(maskText.size(), maxDisplayMaskUnits)))};
}

std::u16string rawExtensionMask(std::u16string_view extension) {
  // Example: "JPG" gives "*.jpg" and "TXTA" gives "*.a.txt".
  const std::u16string lower = lowerCased(extension);
  // Carved texts are named by their encoding before the ".txt".
  if (lower == u"txta") return u"*.a.txt";
  if (lower == u"txtu") return u"*.u.txt";
  return u"*." + lower;
}

DisplayFilterValue filterForFolder(const DisplayFilterValue& filter, std::u16string_view rawExtension) {
  // An empty extension means an ordinary folder, so the user's mask stays.
  if (rawExtension.empty()) return filter;
  return {filter.flags, rawExtensionMask(rawExtension)};
}

}  // namespace orvicel
