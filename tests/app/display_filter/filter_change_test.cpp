// What a filter change does to the explorer: nothing, the folder again, or
// the search again (plain or advanced), and the holder that hands the
// filter to the listing threads.
#include "app/display_filter/filter_change_action.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/display_filter/published_display_filter.h"
#include "filesystems/listing/display_filter_flags.h"

namespace orvicel {
namespace {

using Action = FilterChangeAction;

// One row of the decision table: the auto-refresh setting, the explorer's listing state, and the
// action expected.
struct ChangeCase {
  const char* name;
  bool autoRefresh;
  ExplorerListingState explorer;
  Action action;
};

// A folder listing that is shown, with no search involved, which is the plain case that refreshes
// the folder.
ExplorerListingState folder() { return {.showsListing = true, .folderListed = true}; }

class FilterChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(FilterChange, DecidesWhatTheExplorerDoes) {
  EXPECT_EQ(filterChangeAction(GetParam().autoRefresh, GetParam().explorer), GetParam().action);
}

// Auto refresh off or no listing shown always gives nothing, even while a search runs. Advanced
// criteria alone do not force a search: over a listed folder that is not searching, the folder is
// refreshed. A running search or a listing with no folder reruns the plain search. Only search
// results with advanced criteria rerun the advanced search.
INSTANTIATE_TEST_SUITE_P(
    States, FilterChange,
    testing::Values(
        ChangeCase{"autoRefreshOff", false, folder(), Action::nothing},
        ChangeCase{"noListing", true, {}, Action::nothing},
        ChangeCase{"folder", true, folder(), Action::refreshFolder},
        ChangeCase{"advancedCriteriaOnAFolder", true, {.showsListing = true, .folderListed = true, .advancedSearchCriteria = true},
                   Action::refreshFolder},
        ChangeCase{"searchRunning", true, {.showsListing = true, .folderListed = true, .searchRunning = true},
                   Action::rerunSearch},
        ChangeCase{"resultsListed", true, {.showsListing = true, .searchResultsListed = true}, Action::rerunSearch},
        ChangeCase{"noFolderListed", true, {.showsListing = true}, Action::rerunSearch},
        ChangeCase{"advancedResults", true,
                   {.showsListing = true, .searchResultsListed = true, .advancedSearchCriteria = true},
                   Action::rerunAdvancedSearch},
        ChangeCase{"searchRunningOffAuto", false, {.showsListing = true, .searchRunning = true}, Action::nothing}),
    [](const testing::TestParamInfo<ChangeCase>& row) { return std::string(row.param.name); });

// listingState is never consulted by applyFilterChangeAction in this test; only the explorer calls
// made are recorded.
class RecordingHost final : public DisplayFilterHost {
 public:
  ExplorerListingState listingState() const override { return {}; }
  void refreshCurrentFolder() override { calls.push_back("refresh"); }
  void rerunSearch(bool advanced) override { calls.push_back(advanced ? "advanced" : "search"); }
  void displayFilterHidden() override { calls.push_back("hidden"); }
  std::vector<std::string> calls;
};

// Four actions lead to three calls, because nothing must call nothing, and each of the others
// calls exactly one method.
TEST(FilterChangeActionTest, EachActionCallsTheExplorerOnce) {
  RecordingHost host;
  for (Action action : {Action::nothing, Action::refreshFolder, Action::rerunSearch, Action::rerunAdvancedSearch}) {
    applyFilterChangeAction(action, host);
  }
  EXPECT_EQ(host.calls, (std::vector<std::string>{"refresh", "search", "advanced"}));
}

// A snapshot taken before a later publish still reads the old value, so a listing thread holding
// one sees a fixed filter for as long as it holds it.
TEST(PublishedDisplayFilterTest, StartsUnfilteredAndSnapshotsOutliveLaterPublications) {
  PublishedDisplayFilter published;
  EXPECT_EQ(published.snapshot()->flags, noDisplayFilter);
  published.publish({0x1C1, u"*.jpg"});
  const auto held = published.snapshot();
  published.publish({0x41, u"*.txt"});
  EXPECT_EQ(*held, (DisplayFilterValue{0x1C1, u"*.jpg"}));
  EXPECT_EQ(*published.snapshot(), (DisplayFilterValue{0x41, u"*.txt"}));
}

// A listing thread reads while the dialog publishes: every snapshot is one
// whole publication, never flags of one and mask of another.
TEST(PublishedDisplayFilterTest, ReadersSeeWholeValuesWhilePublished) {
  // Each publication's mask spells its flags as a digit, e.g. flags 3 with "*.3", so a reader can
  // spot flags and mask taken from two different publications.
  PublishedDisplayFilter published;
  published.publish({1, u"*.1"});
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done.load()) {
      const auto value = published.snapshot();
      // Counts snapshots whose mask does not spell their own flags. A value mixing two
      // publications would fail this check.
      if (value->mask != u"*." + std::u16string(1, static_cast<char16_t>(u'0' + value->flags))) ++torn;
    }
  });
  for (int round = 0; round < 20000; ++round) {
    // The digit cycles from 1 to 9 so the mask always stays one character. Round 10, for example,
    // gives digit 2 and mask "*.2".
    const int digit = 1 + round % 9;
    published.publish({digit, u"*." + std::u16string(1, static_cast<char16_t>(u'0' + digit))});
  }
  // The reader keeps reading until every publication is done, so its reads overlap the publishing.
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST(PublishedDisplayFilterTest, PublishingSetsTheStatisticsFilter) {
  // This is the one shared instance that the rest of the program reads, unlike the local objects
  // used above.
  publishedDisplayFilter().publish({displayFilter::nameMask | displayFilter::existing, u"*.txt"});
  // What the explorer hands each recovery for its statistics.
  EXPECT_EQ(publishedDisplayFilter().snapshot()->flags, displayFilter::nameMask | displayFilter::existing);
  EXPECT_EQ(publishedDisplayFilter().snapshot()->mask, u"*.txt");
  // Restores the unfiltered value so later tests in the same process do not inherit this mask.
  publishedDisplayFilter().publish({noDisplayFilter, {}});
}

}  // namespace
}  // namespace orvicel
