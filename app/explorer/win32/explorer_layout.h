// How the explorer's client area is shared: the bars above and below, the
// folder tree on the left (while shown) and the file list beside it, and
// the splitter between them that the mouse drags.
#pragma once

#include <windows.h>

#include "app/explorer/win32/explorer_bars.h"
#include "app/explorer/win32/explorer_list_pane.h"
#include "app/explorer/win32/explorer_tree_pane.h"

namespace orvicel::win32 {

class ExplorerLayout {
 public:
  ExplorerLayout(const ExplorerBars& bars, const ExplorerTreePane& tree, const ExplorerListPane& list)
      : bars_(bars), tree_(tree), list_(list) {}

  void attach(HWND window) { window_ = window; }
  // Places the bars and the panes in the client area as it is now.
  void arrange();

  bool treeShown() const { return treeShown_; }
  // The tree shown or hidden, its menu item and status button following.
  void showTree(bool shown);

  // The splitter's mouse messages; setCursor is true when it set the cursor.
  bool setCursor(WPARAM wParam, LPARAM lParam) const;
  void buttonDown(LPARAM lParam);
  void mouseMoved(WPARAM wParam, LPARAM lParam);
  void buttonUp();

 private:
  const ExplorerBars& bars_;
  const ExplorerTreePane& tree_;
  const ExplorerListPane& list_;
  HWND window_ = nullptr;
  int treeRight_ = 250;
  bool treeShown_ = true;
  bool dragging_ = false;
  RECT splitter_{};
};

}  // namespace orvicel::win32
