// The explorer's search commands: the search box and Find (a plain
// search), Break search, and the advanced search dialog, whose criteria
// start a search in the explorer. The dialog's form and its search-data
// history outlive each explorer.
#pragma once

#include <windows.h>

#include "app/explorer/win32/explorer_command_table.h"
#include "app/search_windows/win32/search_options_dialog.h"

namespace orvicel::win32 {

class SearchFeatures {
 public:
  // Puts the search commands into an explorer's table; this must outlive it.
  void addTo(ExplorerCommandTable& table);

 private:
  AdvancedSearchMemory advanced_;
};

}  // namespace orvicel::win32
