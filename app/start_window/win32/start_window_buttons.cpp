/*
 * Gives each start window button its normal and grey picture and its tooltip text, all driven by
 * one table of control ids and icon resource names. Both set functions walk the same table, so a
 * row added to startButtons gets a picture and a tooltip at once.
 */
#include "app/start_window/win32/start_window_buttons.h"

#include <string_view>

#include "app/controls/win32/theme_button.h"
#include "app/icons/win32/named_icons.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/tooltips.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

constexpr int buttonPictureSize = 24;

struct StartButton {
  int id;
  LPCWSTR picture;
  LPCWSTR greyPicture;
};

constexpr StartButton startButtons[] = {
    {IDOK, L"NEXT", L"NEXT0"},
    {IDCANCEL, L"EXIT", L"EXIT0"},
    {IDC_START_REFRESH, L"REFRESH", L"REFRESH0"},
    {IDC_START_OPEN, L"LOAD", L"LOAD0"},
    {IDC_START_TOOLS, L"TOOLS", L"TOOLS0"},
};

// Any id without its own case gets the tools tip, including IDC_START_TOOLS itself, so a new
// button needs a case here or it will show the wrong text.
std::u16string_view tipOf(int id) {
  switch (id) {
    case IDOK:
      return uiStrings.szTipContinue.data();
    case IDCANCEL:
      return uiStrings.szTipExit.data();
    case IDC_START_REFRESH:
      return uiStrings.szTipRefresh.data();
    case IDC_START_OPEN:
      return uiStrings.szTipOpen.data();
    default:
      return uiStrings.szTipTools.data();
  }
}

}  // namespace

void setStartButtonPictures(HWND window) {
  for (const StartButton& button : startButtons) {
    HWND control = GetDlgItem(window, button.id);
    themeButtonSetIcon(control, uiIcon(button.picture, buttonPictureSize), buttonPictureSize, buttonPictureSize);
    // The second picture set on the control comes from the table's grey column.
    themeButtonSetIconEx(control, uiIcon(button.greyPicture, buttonPictureSize), buttonPictureSize, buttonPictureSize);
  }
}

void setStartButtonTips(HWND window, HWND tooltip) {
  for (const StartButton& button : startButtons) addTooltip(window, button.id, tooltip, tipOf(button.id));
}

}  // namespace orvicel::win32
