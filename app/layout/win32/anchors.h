// Layout anchors of the program's resizable windows (anchor_layout.h): one
// process-wide table, filled when a window opens and applied on WM_SIZE.
#pragma once

#include <windows.h>

#include <cstdint>

namespace orvicel::win32 {

// Records the control's current position and the parent's current outer
// size under the key (AnchorFlag values); a key already recorded is
// replaced. False when the table is full.
bool anchorControl(int key, HWND control, HWND parent, std::uint32_t flags);

// Moves the controls anchored to the parent after its size changed.
void relayoutAnchoredControls(HWND parent);

}  // namespace orvicel::win32
