// The keys under which a language file's window section holds the texts of
// one window: its caption, each control's text and tooltip, and its menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvicel {

inline constexpr std::u16string_view captionKey = u"#C";

// "#V12": the control's text; wins over controlKey.
std::u16string controlValueKey(std::int32_t controlId);
// "#12": the control's text.
std::u16string controlKey(std::int32_t controlId);
// "##12": the control's tooltip.
std::u16string tooltipKey(std::int32_t controlId);

// The prefix of the window's menu bar; its items are "M#1", "M#2", ...
inline constexpr std::u16string_view menuKeyPrefix = u"M";
// prefix + "#" + position: "M#2" for the second item of the bar, "M#2#3" for
// the third item of its submenu (positions count from 1, without separators).
std::u16string menuItemKey(std::u16string_view prefix, int position);

}  // namespace orvicel
