/*
 * Decides when an asked search may start; one that cannot start yet is held until a listing is
 * shown.
 */
#include "app/search_windows/search_start_gate.h"

#include <utility>

namespace orvicel {

bool SearchStartGate::ask(SearchAsked asked, bool listingUnderWay) {
  if (listingShownYet_ && !listingUnderWay) {
    waiting_.reset();
    return true;
  }
  waiting_ = std::move(asked);
  return false;
}

std::optional<SearchAsked> SearchStartGate::listingShown() {
  // Once a listing has been shown, asks start at once unless another listing is under way.
  listingShownYet_ = true;
  return std::exchange(waiting_, std::nullopt);
}

}  // namespace orvicel
