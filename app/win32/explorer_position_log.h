// The explorer's position log (command 1001, Ctrl+F12): offered while a
// source is explored, it shows DLGLOG over the explorer with a statistic of that exploration.
#pragma once

#include <windows.h>

#include "app/explorer/win32/explorer_command_table.h"
#include "app/scan_windows/win32/position_log_window.h"
#include "disk/mounted_volume.h"
#include "scan/exploration.h"

namespace orvicel::win32 {

class ExplorerPositionLog {
 public:

  // The volume and exploration the explorer explores.
  void explore(MountedVolume* volume, Exploration* exploration) {
    volume_ = volume;
    exploration_ = exploration;
  }
  // Destroys the log's window; on the UI thread. A running statistic is
  // waited for when this is let go.
  void closeWindow() { log_.destroyWindow(); }

  // Puts the log's command into an explorer's table; this must outlive it.
  void addTo(ExplorerCommandTable& table);

 private:
  void show(HWND explorer);

  MountedVolume* volume_ = nullptr;
  Exploration* exploration_ = nullptr;
  PositionLogWindow log_;
};

}  // namespace orvicel::win32
