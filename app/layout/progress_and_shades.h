// Percentages for progress bars and colour shades for hot controls.
#pragma once

#include <cstdint>
#include <optional>

#include "app/colors/display_colors.h"

namespace orvicel {

// The whole percentage of done in total, at most 100 however far done runs
// past total; nothing for a total of 0.
std::optional<int> progressPercent(std::uint64_t done, std::uint64_t total);

// A light colour (red, green and blue all 128 or more) darkened by the step
// in each channel, any other lightened by it, each channel kept in 0..255.
ColorRef adjustColor(ColorRef color, int step);

}  // namespace orvicel
