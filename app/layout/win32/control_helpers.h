// Thin helpers over edits, toolbars, tabs, menus and progress bars.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace orvicel::win32 {

// Adds a line at the end of a log edit ("\r\n" before it unless the edit is
// empty); the edit is disabled meanwhile so that it does not flicker.
void appendLogLine(HWND edit, std::u16string_view text);

void setEditReadOnly(HWND edit);

// One toolbar button; string is a string index or a text pointer, as
// TBBUTTON takes it.
bool toolbarAddButton(HWND toolbar, int bitmapIndex, int commandId, BYTE state, BYTE style, INT_PTR string);
bool toolbarSetButtonWidth(HWND toolbar, int commandId, int width);

// The ";"-separated captions go to tabs 0, 1, 2 ...
void setTabCaptions(HWND tab, std::u16string_view captions);

// Makes the item the menu's default (bold) item.
void setDefaultMenuItem(HMENU menu, UINT commandId);

// Gives the item of the command a new text.
void setMenuItemText(HMENU menu, UINT commandId, const char16_t* text);

// Sets the bar to the whole percentage of done in total (at most 100), only
// when it differs from lastPosition, which then follows; nothing for a
// total of 0.
void setProgressPercent(HWND bar, std::uint64_t done, int& lastPosition, std::uint64_t total);

}  // namespace orvicel::win32
