/*
 * Computes whole progress percentages and lighter or darker shades of a colour.
 */
#include "app/layout/progress_and_shades.h"

#include <algorithm>

namespace orvicel {

std::optional<int> progressPercent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return std::nullopt;
  done = std::min(done, total);
  // Dividing the total first keeps huge totals from overflowing.
  const std::uint64_t percent = total >= 100 ? done / (total / 100) : done * 100 / total;
  // Because total / 100 rounds down, the quotient can pass 100 (199 of 199 gives 199), so it is
  // capped.
  return static_cast<int>(std::min<std::uint64_t>(percent, 100));
}

ColorRef adjustColor(ColorRef color, int step) {
  // The channels are taken from the low byte up; any bits above the third byte are dropped from
  // the result.
  const int channels[3] = {static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                           static_cast<int>(color >> 16 & 0xFF)};
  // (200, 200, 100) is not light, because one channel is below 128, so it is lightened.
  const bool light = std::all_of(std::begin(channels), std::end(channels), [](int c) { return c >= 128; });
  ColorRef adjusted = 0;
  for (int i = 0; i < 3; ++i) {
    // With step 20, (250, 250, 250) becomes 230 each, and (10, 200, 30) becomes 30, 220, 50; 250
    // plus 20 would clamp to 255.
    const int value = std::clamp(light ? channels[i] - step : channels[i] + step, 0, 255);
    adjusted |= static_cast<ColorRef>(value) << (8 * i);
  }
  return adjusted;
}

}  // namespace orvicel
