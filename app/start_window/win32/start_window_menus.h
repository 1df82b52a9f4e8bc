// The start window's popup menus: Open and Tools, dropped from their
// buttons, and the menu of a list row at the cursor. An item whose part of
// the program is not filled in is greyed.
#pragma once

#include <windows.h>

#include "app/start_window/win32/start_window_tools.h"

namespace orvicel::win32 {

// The commands the menus send to the window.
enum StartWindowCommand : int {
  cmdDriveSettings = 4,
  cmdConfigFolders = 22,
  cmdLoadImage = 201,
  cmdLoadSession = 202,
  cmdOpenSelected = 203,
  cmdCreateImage = 204,
  cmdMountNtfs = 205,
  cmdLoadBackup = 212,
};

// The menu of the Open or the Tools button, at the button's lower left
// corner; the chosen command is sent to the window.
void showButtonMenu(HWND window, const StartWindowTools& tools, int button);

// The menu of a list row, at the cursor; Open is its default item.
void showRowMenu(HWND window, const StartWindowTools& tools);

}  // namespace orvicel::win32
