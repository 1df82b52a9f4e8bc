/*
 * Checks what ListingPurpose reports once a listing is shown, from calls made in a fixed order:
 * moveTo for how the folder was reached, stayInHistory for a listing made again, started with
 * whether it refreshes, then shown with whether it was cancelled. The table covers each way into a
 * folder. The second test shows that shown resets the purpose, so the next listing starts from the
 * defaults.
 */
#include "app/explorer/listing_purpose.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvicel {
namespace {

TEST(ListingPurpose, EachWayToAFolderDecidesTheHistoryTheTreeAndTheFocus) {
  struct Case {
    const char* label;
    std::optional<NavigationMove> move;
    bool listedAgain;  // stayInHistory
    bool refresh;
    bool cancelled;
    bool joinsHistory;
    bool treeFollows;
    bool refreshed;
  };
  // A cancelled listing never joins the history, though the tree still follows where it otherwise
  // would. A refresh never moves the tree, even when it comes from the tree's own pick.
  const Case cases[] = {
      {"a row opened", NavigationMove::newPlace, false, false, false, true, true, false},
      {"the tree's pick", NavigationMove::fromTree, false, false, false, true, false, false},
      {"Back", NavigationMove::inHistory, false, false, false, false, true, false},
      {"a refresh", std::nullopt, true, true, false, false, false, true},
      {"the search box emptied", std::nullopt, true, false, false, false, true, false},
      {"a row opened, then stopped", NavigationMove::newPlace, false, false, true, false, true, false},
      {"the tree's pick refreshed before it showed", NavigationMove::fromTree, true, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ListingPurpose purpose;
    if (c.move) purpose.moveTo(*c.move);
    if (c.listedAgain) purpose.stayInHistory();
    purpose.started(c.refresh);
    const ListingPurpose::Shown shown = purpose.shown(c.cancelled);
    EXPECT_EQ(shown.joinsHistory, c.joinsHistory);
    EXPECT_EQ(shown.treeFollows, c.treeFollows);
    EXPECT_EQ(shown.refreshed, c.refreshed);
  }
}

TEST(ListingPurpose, AShownListingLeavesNothingToTheNext) {
  ListingPurpose purpose;
  purpose.moveTo(NavigationMove::fromTree);
  purpose.stayInHistory();
  purpose.started(true);
  // Only the reset this call makes matters here; its result is dropped.
  static_cast<void>(purpose.shown(false));
  purpose.started(false);
  const ListingPurpose::Shown next = purpose.shown(false);
  // With no moveTo and no stayInHistory, the defaults give the same result as a newly opened row.
  EXPECT_TRUE(next.joinsHistory);
  EXPECT_TRUE(next.treeFollows);
  EXPECT_FALSE(next.refreshed);
}

}  // namespace
}  // namespace orvicel
