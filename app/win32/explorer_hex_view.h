// The explorer's hex view (command 81, Ctrl+H) in front of the program's
// other explorer features: offered while a source is explored, it shows
// the focused entry's bytes in HEXVIEW, read through its volume's file
// system (carved entries from their sectors).
#pragma once

#include <windows.h>

#include "app/explorer/win32/explorer_features.h"
#include "app/hex_view/win32/hex_view_dialog.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"

namespace orvicel::win32 {

class ExplorerHexView final : public ExplorerFeatures {
 public:
  ExplorerHexView(ExplorerFeatures& others, CarvedFileData& carved) : others_(others), carved_(carved) {}

  // The volume the explorer open now explores; null once it has closed,
  // which also destroys the dialog and the entry it read.
  void explore(MountedVolume* volume);

  bool offers(ExplorerFeature feature) const override;
  void run(ExplorerFeature feature, HWND explorer, const std::optional<ScanEntry>& focused) override;
  void runOnRow(ExplorerFeature feature, HWND explorer, const std::optional<FocusedRow>& focused) override;
  void explorerOpened(HWND explorer) override { others_.explorerOpened(explorer); }

  const HWND& dialogWindow() const { return dialog_.window(); }

 private:
  ExplorerFeatures& others_;
  CarvedFileData& carved_;
  MountedVolume* volume_ = nullptr;
  HexViewDialog dialog_;
};

}  // namespace orvicel::win32
