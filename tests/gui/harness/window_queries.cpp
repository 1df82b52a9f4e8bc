/*
 * Reads windows back through plain Win32 queries. Text is read by asking its length and then
 * copying it. Text width comes from selecting the control's font into its DC. Controls are found
 * by enumeration callbacks that stop at the first match. Each search passes a stack struct through
 * LPARAM, so the lambdas capture nothing and convert to the plain callback pointers the
 * enumerators take.
 */
#include "tests/gui/harness/window_queries.h"

namespace orvicel::test::gui {

std::wstring windowText(HWND window) {
  // The length is an upper bound (text may shrink in between, or be counted
  // in bytes of another encoding): trim to what was really copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

int textWidth(HWND control, std::wstring_view text) {
  HDC dc = GetDC(control);
  // Without a DC the width reads as 0.
  if (dc == nullptr) return 0;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  // A null answer from WM_GETFONT falls back to the stock GUI font; the previous object is
  // selected back before the DC is released.
  const HGDIOBJ old = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return extent.cx;
}

HWND findDescendantById(HWND ancestor, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumChildWindows(
      ancestor,
      [](HWND window, LPARAM context) -> BOOL {
        auto& state = *reinterpret_cast<Search*>(context);
        // EnumChildWindows visits children at every depth, so TRUE keeps the search going into
        // nested windows and FALSE stops it at the first match.
        if (GetDlgCtrlID(window) != state.id) {
          return TRUE;
        }
        state.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND threadWindowWithControl(int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM context) -> BOOL {
        auto& state = *reinterpret_cast<Search*>(context);
        // GetDlgItem looks only at direct children of each top-level window of this thread.
        if (GetDlgItem(window, state.id) == nullptr) return TRUE;
        state.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace orvicel::test::gui
