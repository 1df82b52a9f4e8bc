// The explorer's position log (command 1001, Ctrl+F12) in front of the
// program's other explorer features: offered while a source is explored,
// it shows DLGLOG over the explorer with a statistic of that exploration.
#pragma once

#include <windows.h>

#include "app/explorer/win32/explorer_features.h"
#include "app/scan_windows/win32/position_log_window.h"
#include "disk/mounted_volume.h"
#include "scan/exploration.h"

namespace orvicel::win32 {

class ExplorerPositionLog final : public ExplorerFeatures {
 public:
  explicit ExplorerPositionLog(ExplorerFeatures& others) : others_(others) {}

  // The volume and exploration of the explorer open now; null once it has
  // closed, which also waits for a running statistic and destroys the log.
  void explore(MountedVolume* volume, Exploration* exploration);

  bool offers(ExplorerFeature feature) const override;
  void run(ExplorerFeature feature, HWND explorer, const std::optional<ScanEntry>& focused) override;

 private:
  ExplorerFeatures& others_;
  MountedVolume* volume_ = nullptr;
  Exploration* exploration_ = nullptr;
  PositionLogWindow log_;
};

}  // namespace orvicel::win32
