/*
 * Keeps the shared tooltip window handle in a file-local variable and registers dialog controls as
 * tools identified by their window handles. Tools are added or updated, and pruned once their
 * controls are destroyed. A scoped object hides and deactivates a tooltip window for its lifetime.
 */
#include "app/layout/win32/tooltips.h"

#include <commctrl.h>

#include <string>

namespace orvicel::win32 {
namespace {

HWND sharedTooltip = nullptr;

TOOLINFOW toolOf(HWND dialog, HWND control) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tooltip watch the
  // control's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  return tool;
}

}  // namespace

HWND createTooltipWindow(HWND owner, DWORD styles) {
  return CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | styles, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
}

HWND sharedTooltipWindow() { return sharedTooltip; }

void setSharedTooltipWindow(HWND tooltip) { sharedTooltip = tooltip; }

void addTooltip(HWND dialog, int controlId, HWND tooltip, std::u16string_view text) {
  const HWND control = GetDlgItem(dialog, controlId);
  if (tooltip == nullptr || control == nullptr) return;
  std::wstring copy(text.begin(), text.end());
  TOOLINFOW tool = toolOf(dialog, control);
  tool.lpszText = copy.data();
  // A separate record is queried so the answer cannot overwrite the text and flags of the one sent
  // next.
  TOOLINFOW existing = toolOf(dialog, control);
  const bool known = SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&existing)) != 0;
  SendMessageW(tooltip, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void removeDeadTooltips(HWND tooltip) {
  if (tooltip == nullptr) return;
  for (WPARAM index = 0;;) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    if (SendMessageW(tooltip, TTM_ENUMTOOLSW, index, reinterpret_cast<LPARAM>(&tool)) == 0) return;
    const HWND control = (tool.uFlags & TTF_IDISHWND) != 0 ? reinterpret_cast<HWND>(tool.uId) : tool.hwnd;
    if (IsWindow(control)) {
      // Deleting a tool moves the next one into the same index, so the index advances only past a
      // kept tool.
      ++index;
    } else {
      SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
}

TooltipHeldBack::TooltipHeldBack(HWND tooltip) : tooltip_(tooltip) {
  if (tooltip_ == nullptr) return;
  SendMessageW(tooltip_, TTM_POP, 0, 0);
  SendMessageW(tooltip_, TTM_ACTIVATE, FALSE, 0);
}

TooltipHeldBack::~TooltipHeldBack() {
  if (tooltip_ != nullptr) SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

}  // namespace orvicel::win32
