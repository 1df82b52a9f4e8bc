// The explorer's menus beside its menu bar: the popups over the list, over
// the tree and below the search button, and its keyboard accelerators.
// Loaded with the explorer and destroyed with it.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

class ExplorerMenus {
 public:
  explicit ExplorerMenus(HINSTANCE instance);
  ~ExplorerMenus();
  ExplorerMenus(const ExplorerMenus&) = delete;
  ExplorerMenus& operator=(const ExplorerMenus&) = delete;

  // The popups' texts in the language chosen now.
  void applyTexts() const;

  HMENU filePopup() const { return filePopup_; }
  HMENU folderPopup() const { return folderPopup_; }
  HMENU searchPopup() const { return searchPopup_; }
  HACCEL accelerators() const { return accelerators_; }

 private:
  HMENU filePopup_;
  HMENU folderPopup_;
  HMENU searchPopup_;
  HACCEL accelerators_;
};

}  // namespace orvicel::win32
