/*
 * Checks the explorer's layout helpers: whether a splitter drag to a given x is taken, and the
 * rectangles that tree, splitter and list get between the rebar and the status bar.
 */
#include "app/layout/explorer_panes.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(ExplorerPanes, TheSplitterStaysWithinItsMargins) {
  struct Case {
    int x;
    int clientWidth;
    bool accepted;
  };
  // An accepted x runs from 180 to the client width less 100, which is 180 to 700 at a width of
  // 800; at a width of 250 that range is empty.
  const Case cases[] = {
      {179, 800, false}, {180, 800, true}, {700, 800, true}, {701, 800, false},
      // A window too narrow for both margins takes no drag at all.
      {180, 250, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(splitterAccepts(c.x, c.clientWidth), c.accepted) << c.x << " in " << c.clientWidth;
  }
}

TEST(ExplorerPanes, TreeAndListShareTheRowBetweenRebarAndStatusBar) {
  const ExplorerPanes panes = explorerPanes({.client = {800, 600}, .rebarHeight = 32, .statusHeight = 22, .treeRight = 250});
  // The panes start one pixel below the 32-pixel rebar and end at 600 - 22 = 578. The tree starts
  // at x 1, and the splitter here is four pixels wide.
  EXPECT_EQ(panes.tree, (PixelRect{1, 33, 250, 578}));
  EXPECT_EQ(panes.splitter, (PixelRect{250, 33, 254, 578}));
  EXPECT_EQ(panes.list, (PixelRect{254, 33, 800, 578}));
}

TEST(ExplorerPanes, ANarrowerWindowPushesTheSplitterLeftButNotPastItsMinimum) {
  EXPECT_EQ(explorerPanes({.client = {620, 250}, .treeRight = 600}).tree.right, 620 - 100 - splitterWidth);
  // A tree right edge of 20 is raised to the 180 minimum.
  EXPECT_EQ(explorerPanes({.client = {620, 250}, .treeRight = 20}).tree.right, 180);
}

TEST(ExplorerPanes, AHiddenTreeLeavesTheWholeWidthToTheList) {
  const ExplorerPanes panes =
      explorerPanes({.client = {800, 600}, .rebarHeight = 32, .statusHeight = 22, .treeRight = 250, .treeShown = false});
  EXPECT_EQ(panes.list, (PixelRect{0, 33, 800, 578}));
  EXPECT_EQ(panes.splitter.width(), 0);
}

}  // namespace
}  // namespace orvicel
