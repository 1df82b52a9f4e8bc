/*
 * Creates the font-priming dialog only to reach its WM_INITDIALOG, where the UI fonts are made
 * from the dialog's font, and then closes it at once.
 */
#include "app/layout/win32/font_priming_dialog.h"

namespace orvicel::win32 {

void primeUiFonts(HINSTANCE instance, bool uxThemeLoaded, GetThemeSysFontRoutine getThemeSysFont) {
  if (!uxThemeLoaded || uiFonts().normal != nullptr) return;
  DialogBoxParamW(instance, fontPrimingDialogName, nullptr, fontPrimingDialogProc,
                  reinterpret_cast<LPARAM>(getThemeSysFont));
}

INT_PTR CALLBACK fontPrimingDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  // Every other message goes unhandled; the routine arrives as the creation parameter.
  if (message != WM_INITDIALOG) return FALSE;
  createUiFonts(dialog, reinterpret_cast<GetThemeSysFontRoutine>(lParam));
  EndDialog(dialog, 0);
  return TRUE;
}

}  // namespace orvicel::win32
