// How the program's dialogs paint their push buttons and put icons on them.
//
// The dialogs of this layer pass every message to paintDialogButtons and
// ask for their button icons through setDialogButtonIcon. Start-up plugs in
// the program's painter (ThemeBtn's drawThemeButton, and the 16 x 16 icons)
// once the button class and the icons are loaded; without one the buttons
// are the system's own and carry no icons.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

enum class ButtonIcon { ok, cancel, folder };

struct DialogButtonPainter {
  // drawThemeButton: answers WM_DRAWITEM and WM_ERASEBKGND for the dialog.
  INT_PTR(*paint)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
  // Puts the 16 x 16 icon on the button (themeButtonSetIcon).
  void (*setIcon)(HWND button, ButtonIcon icon) = nullptr;
};

void setDialogButtonPainter(const DialogButtonPainter& painter);

// The painter's answer to the message; 0 (not handled) without a painter.
INT_PTR paintDialogButtons(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Nothing without a painter, or for a missing button.
void setDialogButtonIcon(HWND dialog, int buttonId, ButtonIcon icon);

}  // namespace orvicel::win32
