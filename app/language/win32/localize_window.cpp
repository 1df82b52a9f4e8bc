/*
 * Fills a window from one section of a language file: its caption, the text and tooltip of each
 * direct child, a list view's column titles, and the items of its menu bar. Every key is read
 * through textOf, so a missing key gives an empty text and leaves that part as it is. Menu items
 * are keyed by their count among non-separator items, and submenus are handled by recursion with
 * their item's key as prefix. The two-argument overload passes the shared tooltip window and the
 * current language's texts.
 */
#include "app/language/win32/localize_window.h"

#include <commctrl.h>

#include <array>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/config/ini_values.h"
#include "app/language/language_texts.h"
#include "app/language/window_keys.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/layout/win32/tooltips.h"

namespace orvicel::win32 {
namespace {

// The reader's buffer: a window text is at most 511 characters.
using WindowText = std::array<char16_t, 512>;

// The text of the key, empty when the section has none.
WindowText textOf(const IniDocument& language, std::u16string_view section, std::u16string_view key) {
  WindowText text{};
  readIniText(language, section, key, text);
  return text;
}

bool isListView(HWND window) {
  std::array<wchar_t, 32> className{};
  // A class name longer than the buffer is cut short, which only makes the comparison below false.
  GetClassNameW(window, className.data(), static_cast<int>(className.size()));
  return lstrcmpiW(className.data(), WC_LISTVIEWW) == 0;
}

// Template controls without an id of their own (IDC_STATIC) have -1, which
// the older template form stores as 0xFFFF.
bool hasOwnId(int id) { return id != -1 && id != 0xFFFF; }

}  // namespace

void localizeWindow(HWND window, HWND tooltip, const IniDocument& language, std::u16string_view section) {
  const WindowText caption = textOf(language, section, captionKey);
  // An empty caption keeps the window's present title.
  if (caption[0] != u'\0') SetWindowTextW(window, asWide(caption.data()));

  // Runs before the walk below, which adds the tooltips again.
  removeDeadTooltips(tooltip);
  // Only direct children are visited, in z-order; controls inside a child keep their texts.
  for (HWND child = GetTopWindow(window); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    if (!hasOwnId(id)) continue;
    // For id 12, "#V12" is tried first and "#12" only when it is empty.
    WindowText text = textOf(language, section, controlValueKey(id));
    if (text[0] == u'\0') text = textOf(language, section, controlKey(id));
    // A control with no text is left alone, and it gets no tooltip even if "##<id>" exists.
    if (text[0] == u'\0') continue;
    if (isListView(child)) {
      // A list view takes the text as its column titles and gets no window text and no tooltip.
      setListColumns(child, text.data());
      continue;
    }
    SetWindowTextW(child, asWide(text.data()));
    const WindowText tip = textOf(language, section, tooltipKey(id));
    if (tip[0] != u'\0') addTooltip(window, id, tooltip, tip.data());
  }

  if (const HMENU menu = GetMenu(window)) {
    localizeMenu(menu, menuKeyPrefix, language, section);
    // Setting the same bar again makes the window show the changed item texts.
    SetMenu(window, menu);
  }
}

void localizeMenu(HMENU menu, std::u16string_view prefix, const IniDocument& language, std::u16string_view section) {
  // GetMenuItemCount returns -1 on failure, and then the loop does not run.
  const int count = GetMenuItemCount(menu);
  int number = 0;
  for (int position = 0; position < count; ++position) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_FTYPE | MIIM_SUBMENU;
    // An unreadable item or a separator uses up no number: for A, separator, B the keys are "M#1"
    // and "M#2".
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item) || (item.fType & MFT_SEPARATOR) != 0) {
      continue;
    }
    const std::u16string key = menuItemKey(prefix, ++number);
    WindowText text = textOf(language, section, key);
    if (text[0] != u'\0') {
      MENUITEMINFOW change{};
      change.cbSize = sizeof(change);
      change.fMask = MIIM_STRING;
      // The text points into the local buffer; with MIIM_STRING the menu takes its own copy.
      change.dwTypeData = asWide(text.data());
      SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &change);
    }
    // The submenu is walked even when its item had no text, with keys such as "M#2#1".
    if (item.hSubMenu != nullptr) localizeMenu(item.hSubMenu, key, language, section);
  }
}

void localizeWindow(HWND window, std::u16string_view section) {
  localizeWindow(window, sharedTooltipWindow(), currentLanguage().texts, section);
}

}  // namespace orvicel::win32
