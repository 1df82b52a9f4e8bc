// SEARCHOPTIONS, "Advanced search": file masks, search data (ASCII,
// UNICODE or HEX, case, whole words, recognised text only), a size with
// its unit and tolerance, attributes and a day. What it shows is the
// AdvancedSearchMemory the program keeps between openings.
#pragma once

#include <windows.h>

#include <optional>

#include "app/search/search_criteria.h"
#include "app/search_windows/search_options_rules.h"

namespace orvicel::win32 {

struct AdvancedSearchMemory {
  // None until the dialog first opens; then as the user left it.
  std::optional<SearchForm> form;
  SearchDataHistory history;
};

// Runs the dialog over `owner`. Search stores the form and its search data
// in `memory` and returns the criteria; Cancel returns none (Reset's
// emptied form stays, as the user saw it go).
std::optional<SearchCriteria> showAdvancedSearchDialog(HWND owner, AdvancedSearchMemory& memory);

INT_PTR CALLBACK advancedSearchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
