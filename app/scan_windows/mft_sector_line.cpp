#include "app/scan_windows/mft_sector_line.h"

#include <array>

#include "core/number_text.h"

namespace orvicel {

std::u16string mftSectorStatusLine(std::u16string_view label, std::uint64_t sector) {
  // Zero-filled, so the grouped digits stay null-terminated for number.data(): at most 26 units,
  // 20 digits and 6 spaces, fit in 32.
  std::array<char16_t, 32> number{};
  TextWriter writer(number);
  appendGroupedDecimal(writer, sector);
  std::u16string line(label);
  line += u' ';
  line += number.data();
  return line;
}

}  // namespace orvicel
