// The search commands in front of the program's other explorer features:
// the search box and Find (a plain search), Break search, and the
// advanced search dialog, whose criteria start a search in the explorer.
// The dialog's form and its search-data history outlive each explorer.
#pragma once

#include <windows.h>

#include "app/explorer/win32/explorer_features.h"
#include "app/search_windows/win32/search_options_dialog.h"

namespace orvicel::win32 {

class SearchFeatures final : public ExplorerFeatures {
 public:
  explicit SearchFeatures(ExplorerFeatures& others) : others_(others) {}

  bool offers(ExplorerFeature feature) const override;
  void run(ExplorerFeature feature, HWND explorer, const std::optional<ScanEntry>& focused) override;

 private:
  ExplorerFeatures& others_;
  AdvancedSearchMemory advanced_;
};

}  // namespace orvicel::win32
