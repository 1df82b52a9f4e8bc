/*
 * Builds the default colour set and maps each colour to its configuration key by its enum
 * position.
 */
#include "app/colors/display_colors.h"

namespace orvicel {

DisplayColors defaultDisplayColors(ColorRef windowText) {
  constexpr ColorRef halfGrey = 0x808080;
  constexpr ColorRef rgbBits = 0xFFFFFF;
  DisplayColors colors;
  // The deleted colour is the text colour moved by 0x808080 as one whole number. Black 0x000000
  // gives grey 0x808080, and white 0xFFFFFF gives 0x7F7F7F.
  colors[DisplayColor::existing] = windowText;
  // Kept to 24 bits: a carry out of the blue channel is no colour at all.
  colors[DisplayColor::deleted] = (windowText > halfGrey ? windowText - halfGrey : windowText + halfGrey) & rgbBits;
  colors[DisplayColor::overwritten] = 0x0000FF;
  colors[DisplayColor::notDetected] = 0xFF00FF;
  colors[DisplayColor::compressed] = 0xFF0000;
  colors[DisplayColor::encrypted] = 0x13920D;
  colors[DisplayColor::special] = 0x400080;
  return colors;
}

std::u16string_view displayColorKey(DisplayColor color) {
  // The key order must follow the order of EntryLook, because the enum's value indexes this array.
  static constexpr std::array<std::u16string_view, displayColorCount> keys{
      u"EXISTING", u"DELETED", u"OVERWRITTEN", u"NOTDETECTED", u"COMPRESSED", u"ENCRYPTED", u"SPECIAL"};
  return keys[static_cast<std::size_t>(color)];
}

}  // namespace orvicel
