#include "app/display_filter/win32/balloon_tooltip.h"

#include <commctrl.h>

#include "app/layout/win32/tooltips.h"

namespace orvicel::win32 {
namespace {

constexpr int maxTipWidth = 300;
constexpr int autoPopMs = 30000;

// A click on a balloon would hide it before the long lists can be read:
// the tooltip ignores left-button releases.
LRESULT CALLBACK dismissTooltipClick(HWND tooltip, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR) {
  if (message == WM_LBUTTONUP) return 0;
  if (message == WM_NCDESTROY) RemoveWindowSubclass(tooltip, dismissTooltipClick, id);
  return DefSubclassProc(tooltip, message, wParam, lParam);
}

}  // namespace

HWND createBalloonTooltip(HWND dialog) {
  HWND tooltip = createTooltipWindow(dialog, TTS_ALWAYSTIP | TTS_BALLOON);
  if (tooltip == nullptr) return nullptr;
  SetWindowSubclass(tooltip, dismissTooltipClick, 0, 0);
  SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, maxTipWidth);
  SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(autoPopMs, 0));
  return tooltip;
}

}  // namespace orvicel::win32
