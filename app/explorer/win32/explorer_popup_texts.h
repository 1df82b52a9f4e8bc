// The texts of the explorer's context menus (over the list, over the tree,
// below the search button) come from the language's shared texts, not from
// the menu resources: they are given when the menus are loaded and again
// when the user picks another language.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

void applyPopupMenuTexts(HMENU filePopup, HMENU folderPopup, HMENU searchPopup);

// The search box's cue banner in the language; without visual styles the
// classic edit draws it against its border, so that text begins with blanks.
void applySearchCueBanner(HWND searchCombo);

}  // namespace orvicel::win32
