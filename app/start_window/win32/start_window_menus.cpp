/*
 * Builds each popup menu anew on every call and greys an item whose tool in StartWindowTools is
 * empty. It shows the menu modally and destroys it once the menu closes. The chosen item reaches
 * the window as WM_COMMAND with its StartWindowCommand id. The button menu drops from the button's
 * lower left corner and keeps clear of the button; the row menu opens at the cursor.
 */
#include "app/start_window/win32/start_window_menus.h"

#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/tooltips.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

template <typename Tool>
UINT itemFlags(const Tool& tool) {
  // Tool is anything that tests as bool, such as a std::function. An empty one gives MF_GRAYED:
  // the item is shown but cannot be chosen.
  return MF_STRING | (tool ? 0 : MF_GRAYED);
}

void appendItem(HMENU menu, UINT flags, int command, const char16_t* text) {
  AppendMenuW(menu, flags, static_cast<UINT_PTR>(command), asWide(text));
}

}  // namespace

void showButtonMenu(HWND window, const StartWindowTools& tools, int button) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  if (button == IDC_START_TOOLS) {
    appendItem(menu, itemFlags(tools.driveSettings), cmdDriveSettings, uiStrings.szPopupToolDriveSettings.data());
    appendItem(menu, itemFlags(tools.createImage), cmdCreateImage, uiStrings.szCreateImage.data());
    appendItem(menu, itemFlags(tools.mountNtfsFromSector), cmdMountNtfs, uiStrings.szPopupToolDriveMountNTFS.data());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    appendItem(menu, itemFlags(tools.configureFolders), cmdConfigFolders, uiStrings.szPopupToolConfigFolders.data());
  } else {
    // Load image has no tool behind it, so this item is never greyed.
    appendItem(menu, MF_STRING, cmdLoadImage, uiStrings.szPopupImage.data());
    appendItem(menu, itemFlags(tools.loadSession), cmdLoadSession, uiStrings.szPopupSession.data());
    // This text is a literal rather than a string-table entry; the ampersand makes B its access
    // key.
    appendItem(menu, itemFlags(tools.restoreBackup), cmdLoadBackup, u"&Backup");
  }
  RECT rect{};
  GetWindowRect(GetDlgItem(window, button), &rect);
  // The button's screen rectangle is the area to avoid: with TPM_VERTICAL, a menu that does not
  // fit below the button opens above it, never over it.
  TPMPARAMS exclude{sizeof(TPMPARAMS), rect};
  // The guard lives until the function returns, so it covers the whole modal tracking below.
  const TooltipHeldBack quietTips(sharedTooltipWindow());
  // Without TPM_RETURNCMD the choice goes to the window as WM_COMMAND, and this call returns only
  // when the menu closes.
  TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL, rect.left, rect.bottom, window, &exclude);
  DestroyMenu(menu);
}

void showRowMenu(HWND window, const StartWindowTools& tools) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  appendItem(menu, MF_STRING, cmdOpenSelected, uiStrings.szOpenDisk.data());
  appendItem(menu, itemFlags(tools.driveSettings), cmdDriveSettings, uiStrings.szDiskAdvanced.data());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  appendItem(menu, itemFlags(tools.createImage), cmdCreateImage, uiStrings.szCreateImage.data());
  // FALSE means the item is found by its command id, not by its position; the default item is
  // drawn bold.
  SetMenuDefaultItem(menu, cmdOpenSelected, FALSE);
  POINT cursor{};
  // These are screen coordinates, which TrackPopupMenuEx expects.
  GetCursorPos(&cursor);
  TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN, cursor.x, cursor.y, window, nullptr);
  DestroyMenu(menu);
}

}  // namespace orvicel::win32
