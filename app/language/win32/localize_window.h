// Localising a window from its section of the language file: its caption
// ("#C"), each direct child's text ("#V<id>", else "#<id>"), or a list
// view's column titles from that text, each tooltip ("##<id>", only for a
// control that got a text) and the items of its menu bar ("M#1", "M#1#2").
#pragma once

#include <windows.h>

#include <string_view>

#include "app/config/ini_document.h"

namespace orvicel::win32 {

// tooltip is the shared tooltip window (null: no tooltips).
void localizeWindow(HWND window, HWND tooltip, const IniDocument& language, std::u16string_view section);

// The menu's items are prefix + "#" + their position from 1, separators not
// counted; a submenu's items continue its item's key ("M#2#1").
void localizeMenu(HMENU menu, std::u16string_view prefix, const IniDocument& language, std::u16string_view section);

// The current language's section for the window: what every dialog calls
// when it opens.
void localizeWindow(HWND window, std::u16string_view section);

}  // namespace orvicel::win32
