// The properties (command 990, Alt+Enter) and the file-size dialog
// (command 40027, Alt+S) of the explorer's focused row, which say where
// the row lies; offered while a source is explored.
#pragma once

#include <windows.h>

#include "app/explorer/win32/explorer_command_table.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"

namespace orvicel::win32 {

class ExplorerProperties {
 public:
  // `carved` reads carved entries' bytes (a carved program's description).
  explicit ExplorerProperties(CarvedFileData& carved) : carved_(carved) {}

  // The volume the explorer explores.
  void explore(MountedVolume* volume) { volume_ = volume; }

  // Puts both commands into an explorer's table; this must outlive it.
  void addTo(ExplorerCommandTable& table);

 private:
  void showProperties(HWND explorer, const FocusedRow& focused);
  void editFileSize(HWND explorer, const FocusedRow& focused);

  CarvedFileData& carved_;
  MountedVolume* volume_ = nullptr;
};

}  // namespace orvicel::win32
