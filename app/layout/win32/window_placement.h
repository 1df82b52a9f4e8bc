// Placing and sizing windows: the two main windows from the screen, dialogs
// over their owners, and the small moves the dialogs make.
#pragma once

#include <windows.h>

#include "app/layout/window_sizing.h"

namespace orvicel::win32 {

// Sizes the window from the primary screen (mainWindowRect) and shows it.
void sizeMainWindow(HWND window, double widthRatio, double heightRatio);

// Sizes the window from the primary screen and its work area
// (dialogWindowRect) and shows it.
void sizeDialogWindow(HWND window, const DialogSizing& sizing);

// Centres the window over its parent, or over the screen when it has none
// or the parent is minimised, and keeps it on the screen.
void centerWindow(HWND window);

// MoveWindow with repaint; -1 for any of the four keeps that value.
void moveWindowKeep(HWND window, int x, int y, int width, int height);

// Folds the lower part of a dialog: its client area then ends at the anchor
// control's bottom edge plus the spacer control's height plus the margin,
// and the spacer shrinks to nothing where it is.
void fitDialogToControl(HWND dialog, int anchorControlId, int spacerControlId, int margin);

// Edges of two neighbouring panes in their parent's client coordinates, for
// the explorer's splitters.
struct PaneEdges {
  int firstRight = 0;
  int firstTop = 0;
  int secondLeft = 0;
  int secondBottom = 0;
};
PaneEdges getPaneEdges(HWND first, HWND second);
struct PaneVerticalEdges {
  int firstTop = 0;
  int secondBottom = 0;
};
PaneVerticalEdges getPaneVerticalEdges(HWND first, HWND second);

// The window's rectangle in its parent's client coordinates (the screen for
// a top-level window), as its placement gives it.
RECT placementRect(HWND window);

}  // namespace orvicel::win32
