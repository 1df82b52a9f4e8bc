/*
 * Formats a playing time as hours, minutes and seconds, each padded to two digits, into a fixed
 * 64-unit buffer, then appends the extension. For example, 3723000000 µs is 3723 s, which gives
 * "01h - 02m - 03s".
 */
#include "carving/formats/audio_video/playing_time_name.h"

#include <array>

#include "core/number_text.h"

namespace orvicel {

std::u16string playingTimeName(std::uint64_t microseconds, std::u16string_view extension) {
  constexpr std::uint64_t perSecond = 1'000'000;
  const std::uint64_t seconds = microseconds / perSecond;
  std::array<char16_t, 64> text{};
  TextWriter out(text);
  appendDecimal(out, static_cast<std::int64_t>(seconds / 3'600), 2);
  out.append(u"h - ");
  appendDecimal(out, static_cast<std::int64_t>(seconds / 60 % 60), 2);
  out.append(u"m - ");
  appendDecimal(out, static_cast<std::int64_t>(seconds % 60), 2);
  out.append(u"s");
  out.append(extension);
  // At most 63 units are copied, whatever length the writer reports.
  return std::u16string(text.data(), std::min(out.length(), text.size() - 1));
}

}  // namespace orvicel
