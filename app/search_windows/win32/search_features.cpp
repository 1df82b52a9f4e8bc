#include "app/search_windows/win32/search_features.h"

#include "app/explorer/win32/explorer_search.h"

namespace orvicel::win32 {
namespace {

bool isSearchFeature(ExplorerFeature feature) {
  return feature == ExplorerFeature::search || feature == ExplorerFeature::breakSearch ||
         feature == ExplorerFeature::advancedSearch;
}

}  // namespace

bool SearchFeatures::offers(ExplorerFeature feature) const { return isSearchFeature(feature) || others_.offers(feature); }

void SearchFeatures::run(ExplorerFeature feature, HWND explorer, const std::optional<ScanEntry>& focused) {
  switch (feature) {
    case ExplorerFeature::search: SendMessageW(explorer, msgStartSearch, 0, 0); return;
    case ExplorerFeature::breakSearch: SendMessageW(explorer, msgBreakSearch, 0, 0); return;
    case ExplorerFeature::advancedSearch:
      if (const std::optional<SearchCriteria> criteria = showAdvancedSearchDialog(explorer, advanced_)) {
        SendMessageW(explorer, msgStartSearch, 0, reinterpret_cast<LPARAM>(&*criteria));
      }
      return;
    default: others_.run(feature, explorer, focused); return;
  }
}

}  // namespace orvicel::win32
