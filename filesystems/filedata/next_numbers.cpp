#include "filesystems/filedata/next_numbers.h"

#include <limits>

#include "core/case_tables.h"

namespace orvicel {

std::u16string NextNumbers::keyOf(std::u16string_view path) {
  const CaseTables& tables = caseTables();
  std::u16string key(path);
  for (char16_t& unit : key) unit = tables.upperUnit[unit];
  return key;
}

std::uint32_t NextNumbers::firstToTry(std::u16string_view path) const {
  if (next_.empty()) return 1;
  const auto found = next_.find(keyOf(path));
  return found == next_.end() ? 1 : found->second;
}

void NextNumbers::used(std::u16string_view path, std::uint32_t number) {
  // The last number stays the one to try: creating it fails, which ends the
  // numbering instead of wrapping to 0.
  next_[keyOf(path)] = number == std::numeric_limits<std::uint32_t>::max() ? number : number + 1;
}

}  // namespace orvicel
