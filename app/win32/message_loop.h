// The message loop that runs while the explorer is open. Keyboard
// accelerators belong to the explorer alone: a key pressed in any other
// window (a modeless dialog's edit, the search box of the filter dialog)
// keeps its usual meaning there, so Tab, Ctrl+Z and Ctrl+A work as the user
// expects. Modeless dialogs get their dialog keys through IsDialogMessage.
#pragma once

#include <windows.h>

#include <span>

namespace orvicel::win32 {

// The windows IsDialogMessage is offered each message, in order; a null
// entry is a window that does not exist now.
using ModelessWindows = std::span<HWND const* const>;

// Whether the accelerators of `accelerators` apply to a message for
// `target`: only inside the explorer.
bool acceleratorsApply(HWND explorer, HWND target);

// Runs until WM_QUIT (true) or until GetMessage fails (false): a failed
// GetMessage ends the loop instead of spinning on an invalid message.
bool runMessageLoop(const HWND& explorer, HACCEL accelerators, ModelessWindows modeless);

}  // namespace orvicel::win32
