// Reading any window back: its text, and its controls by their ids.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orvicel::test::gui {

// The window's text (a caption, a button's label, an edit's contents).
std::wstring windowText(HWND window);

// The width in pixels of the text in the control's own font, as
// GetTextExtentPoint32 measures it.
int textWidth(HWND control, std::wstring_view text);

// The first window below the ancestor, at any depth, whose control id is id;
// nullptr when there is none. Depth matters for nested dialogs and panels.
HWND findDescendantById(HWND ancestor, int id);

// The top-level window of this thread that has a control of this id (test
// programs running side by side share the display, so windows of other
// threads and processes are never taken); nullptr when there is none.
HWND threadWindowWithControl(int id);

}  // namespace orvicel::test::gui
