/*
 * Keeps one installed painter in a file-local record and forwards dialog messages and icon
 * requests to it. While its routines are still null, these calls do nothing.
 */
#include "app/layout/win32/dialog_buttons.h"

namespace orvicel::win32 {
namespace {

DialogButtonPainter installed;

}  // namespace

void setDialogButtonPainter(const DialogButtonPainter& painter) { installed = painter; }

INT_PTR paintDialogButtons(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return installed.paint != nullptr ? installed.paint(dialog, message, wParam, lParam) : 0;
}

void setDialogButtonIcon(HWND dialog, int buttonId, ButtonIcon icon) {
  const HWND button = GetDlgItem(dialog, buttonId);
  if (installed.setIcon != nullptr && button != nullptr) installed.setIcon(button, icon);
}

}  // namespace orvicel::win32
