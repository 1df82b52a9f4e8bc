/*
 * Turns the move and refresh flags into what showing does, then resets so the next listing counts
 * as a new place.
 */
#include "app/explorer/listing_purpose.h"

namespace orvicel {

void ListingPurpose::moveTo(NavigationMove move) {
  keepHistory_ = move == NavigationMove::inHistory;
  fromTree_ = move == NavigationMove::fromTree;
}

ListingPurpose::Shown ListingPurpose::shown(bool cancelled) {
  const Shown shown{.joinsHistory = !keepHistory_ && !refreshing_ && !cancelled,
                    .treeFollows = !fromTree_ && !refreshing_,
                    .refreshed = refreshing_};
  *this = ListingPurpose{};
  return shown;
}

}  // namespace orvicel
