// The properties (command 990, Alt+Enter) and the file-size dialog
// (command 40027, Alt+S) of the explorer's focused row, in front of the
// program's other explorer features (the dialogs say where the row lies,
// which the explorer hands over with runOnRow); offered while a source is
// explored.
#pragma once

#include <windows.h>

#include "app/explorer/win32/explorer_features.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"

namespace orvicel::win32 {

class ExplorerProperties final : public ExplorerFeatures {
 public:
  // `carved` reads carved entries' bytes (a carved program's description).
  ExplorerProperties(ExplorerFeatures& others, CarvedFileData& carved) : others_(others), carved_(carved) {}

  // The volume of the explorer open now; null once it has closed.
  void explore(MountedVolume* volume) { volume_ = volume; }

  bool offers(ExplorerFeature feature) const override;
  void run(ExplorerFeature feature, HWND explorer, const std::optional<ScanEntry>& focused) override;
  void runOnRow(ExplorerFeature feature, HWND explorer, const std::optional<FocusedRow>& focused) override;
  void explorerOpened(HWND explorer) override { others_.explorerOpened(explorer); }

 private:
  void showProperties(HWND explorer, const FocusedRow& focused);
  void editFileSize(HWND explorer, const FocusedRow& focused);

  ExplorerFeatures& others_;
  CarvedFileData& carved_;
  MountedVolume* volume_ = nullptr;
};

}  // namespace orvicel::win32
