/*
 * Works out the explorer's pane rectangles from the client size, the bar heights and the splitter
 * position the user left.
 */
#include "app/layout/explorer_panes.h"

#include <algorithm>

namespace orvicel {

bool splitterAccepts(int x, int clientWidth) {
  // Both limits are inclusive: with a 700-pixel client, x from 180 to 600 is accepted.
  return x >= splitterMinimumLeft && x <= clientWidth - splitterMinimumRight;
}

ExplorerPanes explorerPanes(const ExplorerPaneInput& input) {
  const int top = input.rebarHeight + 1;
  // bottom never lies above top, so no pane gets a negative height.
  const int bottom = std::max(top, input.client.height - input.statusHeight);
  ExplorerPanes panes;
  if (!input.treeShown) {
    panes.list = {0, top, input.client.width, bottom};
    return panes;
  }
  const int widest = input.client.width - splitterMinimumRight - splitterWidth;
  // The tree's right edge stays between 180 and width minus 104, and 180 wins when the window is
  // narrower: a 250-wide client puts the splitter at 180 to 184.
  const int treeRight = std::max(splitterMinimumLeft, std::min(input.treeRight, widest));
  panes.tree = {1, top, treeRight, bottom};
  panes.splitter = {treeRight, top, treeRight + splitterWidth, bottom};
  // The list's right edge never falls left of its left edge, so a 150-wide client gives the list
  // zero width.
  panes.list = {treeRight + splitterWidth, top, std::max(treeRight + splitterWidth, input.client.width), bottom};
  return panes;
}

}  // namespace orvicel
