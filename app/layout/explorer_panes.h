// Where the explorer's panes go in its client area: the rebar on top, the
// status bar at the bottom, the folder tree left of the splitter and the
// file list right of it. The splitter keeps 180 pixels of tree and 100 of
// list; with the tree hidden the list takes the whole width.
#pragma once

#include "app/layout/geometry.h"

namespace orvicel {

inline constexpr int splitterMinimumLeft = 180;
inline constexpr int splitterMinimumRight = 100;
inline constexpr int splitterWidth = 4;
inline constexpr PixelSize explorerMinimumSize{620, 250};

struct ExplorerPaneInput {
  PixelSize client;
  int rebarHeight = 0;
  int statusHeight = 0;
  int treeRight = 0;  // where the user left the splitter
  bool treeShown = true;
};

struct ExplorerPanes {
  PixelRect tree;
  PixelRect list;
  PixelRect splitter;  // the gap the mouse drags; empty with the tree hidden
};

// The tree keeps its width while it fits; a window made narrower pushes
// the splitter left, never past its minimum.
ExplorerPanes explorerPanes(const ExplorerPaneInput& input);

// Whether a drag may put the splitter at `x`: at least 180 pixels from the
// left edge and 100 from the right one.
bool splitterAccepts(int x, int clientWidth);

}  // namespace orvicel
