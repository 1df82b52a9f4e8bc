// The explorer's bars: the rebar with the navigation buttons, the path box
// and the search box with its Find button, and the status bar with its
// three picture buttons (Folders tree, Details, Miniatures) and the tree's
// expansion progress. What their controls tell their holders goes on to
// the explorer.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

class ExplorerBars {
 public:
  // The dialog's path box, search box and status bar.
  void attach(HWND window);
  // The rebar and its toolbars; the dialog's boxes and buttons move into
  // them.
  void create(HINSTANCE instance);
  // The text of a toolbar button's tooltip, from the language's texts;
  // null for a button without one.
  static const char16_t* toolbarTip(UINT_PTR command);
  // The path box takes its band's width, which the rebar gives it from
  // what the other bands leave, so a long path shows whole.
  void fitPathBox() const;
  void setStatusIcons(bool treeShown) const;
  // Greys the search box and its button (the program offers no search).
  void disableSearch() const;
  // The control the Tab key moves to from `focus`: the tree, the list,
  // then the bars' controls in turn; null from any other.
  HWND nextFocus(HWND focus, HWND tree, HWND list) const;

  HWND rebar() const { return rebar_; }
  HWND navigationBar() const { return navigationBar_; }
  HWND pathBar() const { return pathBar_; }
  HWND searchBar() const { return searchBar_; }
  HWND status() const { return status_; }
  HWND pathCombo() const { return pathCombo_; }
  HWND searchCombo() const { return searchCombo_; }

 private:
  HWND window_ = nullptr;
  HWND rebar_ = nullptr;
  HWND navigationBar_ = nullptr;
  HWND pathBar_ = nullptr;
  HWND searchBar_ = nullptr;
  HWND status_ = nullptr;
  HWND pathCombo_ = nullptr;
  HWND searchCombo_ = nullptr;
};

}  // namespace orvicel::win32
