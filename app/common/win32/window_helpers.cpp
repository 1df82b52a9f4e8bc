/*
 * Small dialog helpers: finding a child window by part of its class name, giving a window a scaled
 * copy of the system message font, and enabling a dialog control by id.
 */
#include "app/common/win32/window_helpers.h"

#include <array>
#include <cmath>

#include "app/common/win32/wide_chars.h"

namespace orvicel::win32 {

HWND findChildByClass(HWND parent, std::u16string_view classPart) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    std::array<wchar_t, 64> className{};
    // A class name longer than 63 units is cut by GetClassNameW, and a failure gives 0, so the
    // view is then empty.
    const int length = GetClassNameW(child, className.data(), static_cast<int>(className.size()));
    const std::u16string_view name(reinterpret_cast<const char16_t*>(className.data()),
                                   static_cast<std::size_t>(length > 0 ? length : 0));
    if (name.find(classPart) != std::u16string_view::npos) return child;
  }
  return nullptr;
}

HFONT setScaledMessageFont(HWND window, double factor) {
  NONCLIENTMETRICSW metrics{};
  static_assert(sizeof(metrics) == 504, "the metrics of Vista and later");
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
  // Scaling keeps the height's sign, so a negative character height of -12 scaled by 1.5 gives
  // -18.
  metrics.lfMessageFont.lfHeight = static_cast<LONG>(std::lround(metrics.lfMessageFont.lfHeight * factor));
  const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  if (font != nullptr) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return font;
}

void enableDialogItem(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }

}  // namespace orvicel::win32
