/*
 * Helpers shared by the recovery dialogs: showing one modally with its job as the init parameter,
 * giving a theme button its normal and disabled icons, and the finishing steps common to all of
 * them.
 */
#include "app/recovery_windows/win32/recovery_dialog_look.h"

#include "app/controls/win32/theme_button.h"
#include "app/icons/win32/named_icons.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"

namespace orvicel::win32 {
namespace {

constexpr int buttonIconSize = 16;

}  // namespace

// The job pointer travels as the WM_INITDIALOG lParam. The caller owns it, and it must outlive the
// modal loop.
INT_PTR showRecoveryDialog(HWND owner, int templateId, DLGPROC procedure, void* job) {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner, procedure,
                         reinterpret_cast<LPARAM>(job));
}

void setThemeButtonIcons(HWND dialog, int buttonId, LPCWSTR icon, LPCWSTR disabledIcon) {
  HWND button = GetDlgItem(dialog, buttonId);
  themeButtonSetIcon(button, uiIcon(icon, buttonIconSize), buttonIconSize, buttonIconSize);
  themeButtonSetIconEx(button, uiIcon(disabledIcon, buttonIconSize), buttonIconSize, buttonIconSize);
}

void finishRecoveryDialog(HWND dialog, std::u16string_view section) {
  // The big icon is set only when the resources hold one.
  if (HICON big = uiResources().mainIcon) SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  localizeWindow(dialog, section);
  applyUiFontToChildren(dialog);
  centerWindow(dialog);
}

}  // namespace orvicel::win32
