// The explorer's help commands in front of the program's other explorer
// features: the online help (the toolbar's Help button, F1 and the Help
// menu's two items) and the About box, each offered when the program hands
// the explorer a way to open it.
#pragma once

#include <windows.h>

#include <functional>

#include "app/explorer/win32/explorer_features.h"

namespace orvicel::win32 {

class ExplorerHelpFeatures final : public ExplorerFeatures {
 public:
  ExplorerHelpFeatures(ExplorerFeatures& others, std::function<void(HWND owner)> openHelp,
                       std::function<void(HWND owner)> showAbout);

  bool offers(ExplorerFeature feature) const override;
  void run(ExplorerFeature feature, HWND explorer, const std::optional<ScanEntry>& focused) override;
  void explorerOpened(HWND explorer) override { others_.explorerOpened(explorer); }

 private:
  const std::function<void(HWND)>* helpCommand(ExplorerFeature feature) const;

  ExplorerFeatures& others_;
  std::function<void(HWND)> openHelp_;
  std::function<void(HWND)> showAbout_;
};

}  // namespace orvicel::win32
