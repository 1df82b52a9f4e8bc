/*
 * Keeps one process-wide ButtonTheme record. loadThemeApi resolves the four UxTheme routines,
 * opens the Button style only when all four exist, and loads the arrow icon. closeThemeApi
 * releases the style and the icon, and reopenButtonTheme reopens the style after a style change.
 * Drawing code reads the record through buttonTheme and draws the classic way while its theme is
 * null.
 */
#include "app/controls/win32/button_theme.h"

#include "app/controls/theme_button_layout.h"
#include "app/controls/win32/system_routine.h"

namespace orvicel::win32 {

namespace {

ButtonTheme current;

// A style is only usable when every routine that draws with it exists.
bool canTheme() {
  return current.drawBackground != nullptr && current.open != nullptr && current.close != nullptr &&
         current.drawText != nullptr;
}

// Opened without a window, so the style belongs to no particular button.
void openButtonStyle() { current.theme = canTheme() ? current.open(nullptr, L"Button") : nullptr; }

}  // namespace

void loadThemeApi(HMODULE uxTheme) {
  current.drawBackground = systemRoutine<ButtonTheme::BackgroundRoutine>(uxTheme, "DrawThemeBackground");
  current.open = systemRoutine<ButtonTheme::OpenRoutine>(uxTheme, "OpenThemeData");
  current.close = systemRoutine<ButtonTheme::CloseRoutine>(uxTheme, "CloseThemeData");
  current.drawText = systemRoutine<ButtonTheme::TextRoutine>(uxTheme, "DrawThemeText");
  openButtonStyle();
  current.arrow = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), L"MENUDOWN", IMAGE_ICON, buttonArrowSize, buttonArrowSize, 0));
}

void closeThemeApi() {
  // `close` is never null here: theme becomes non-null only through openButtonStyle, after
  // canTheme checked every routine.
  if (current.theme != nullptr) current.close(current.theme);
  current.theme = nullptr;
  if (current.arrow != nullptr) DestroyIcon(current.arrow);
  current.arrow = nullptr;
}

void reopenButtonTheme() {
  // With no style open, because routines were missing or none existed, drawing stays classic and
  // nothing is reopened.
  if (current.theme == nullptr) return;
  current.close(current.theme);
  openButtonStyle();
}

const ButtonTheme& buttonTheme() { return current; }

}  // namespace orvicel::win32
