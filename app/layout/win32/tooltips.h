// Tooltips of dialog controls in the one tooltip window the program shares
// among its dialogs.
#pragma once

#include <windows.h>

#include <string_view>

namespace orvicel::win32 {

// A tooltip window of `owner`, topmost, that shows text as it stands (no
// '&' prefixes) with `styles` added (TTS_ALWAYSTIP, TTS_BALLOON); null when
// it could not be made.
HWND createTooltipWindow(HWND owner, DWORD styles);

// The tooltip window that the start window creates for every dialog; null
// until then (dialogs then show no tooltips).
HWND sharedTooltipWindow();
void setSharedTooltipWindow(HWND tooltip);

// Gives the control the tooltip text: a control that has a tooltip already
// gets the new text instead of a second tool, so localising a dialog again
// (or opening it again) never piles up tools.
void addTooltip(HWND dialog, int controlId, HWND tooltip, std::u16string_view text);

// Removes the tools of controls that no longer exist (dialogs that closed).
void removeDeadTooltips(HWND tooltip);

// Keeps a tooltip window hidden while a menu dropped from a button is open:
// the button's tip would otherwise stay over the menu's first items. Made
// before the menu is tracked; the tips come back when it goes.
class TooltipHeldBack {
 public:
  explicit TooltipHeldBack(HWND tooltip);
  ~TooltipHeldBack();
  TooltipHeldBack(const TooltipHeldBack&) = delete;
  TooltipHeldBack& operator=(const TooltipHeldBack&) = delete;

 private:
  HWND tooltip_;
};

}  // namespace orvicel::win32
