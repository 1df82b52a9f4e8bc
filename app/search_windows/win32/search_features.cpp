/*
 * Registers the explorer's three search commands. Each sends its message to the explorer window;
 * the advanced command sends one only when the dialog returns criteria.
 */
#include "app/search_windows/win32/search_features.h"

#include "app/explorer/win32/explorer_search.h"

namespace orvicel::win32 {

void SearchFeatures::addTo(ExplorerCommandTable& table) {
  table.add(ExplorerFeature::search, [](HWND explorer, const auto&) { SendMessageW(explorer, msgStartSearch, 0, 0); });
  table.add(ExplorerFeature::breakSearch,
            [](HWND explorer, const auto&) { SendMessageW(explorer, msgBreakSearch, 0, 0); });
  table.add(ExplorerFeature::advancedSearch, [this](HWND explorer, const auto&) {
    if (const std::optional<SearchCriteria> criteria = showAdvancedSearchDialog(explorer, advanced_)) {
      // SendMessageW returns only after the explorer has handled the message, so the local
      // criteria are alive for as long as the explorer reads them.
      SendMessageW(explorer, msgStartSearch, 0, reinterpret_cast<LPARAM>(&*criteria));
    }
  });
}

}  // namespace orvicel::win32
