#include "app/search_windows/search_start_gate.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

SearchAsked advanced() {
  SearchCriteria criteria;
  criteria.recognisedTextOnly = true;
  return {criteria};
}

// A search asked for before the first listing, or while one runs, waits
// for the listing to be shown; the newest ask is the one that starts.
TEST(SearchStartGate, ASearchWaitsForTheListingUnderWay) {
  SearchStartGate gate;
  EXPECT_FALSE(gate.ask({}, false)) << "the first listing is not shown yet, even before it starts";
  EXPECT_FALSE(gate.ask(advanced(), true));
  const std::optional<SearchAsked> first = gate.listingShown();
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(first->criteria.has_value()) << "the newest ask replaced the older one";
  EXPECT_TRUE(first->criteria->recognisedTextOnly);
  EXPECT_FALSE(gate.listingShown().has_value()) << "it starts once";

  EXPECT_TRUE(gate.ask({}, false)) << "no listing under way: at once";
  EXPECT_FALSE(gate.listingShown().has_value());
  EXPECT_FALSE(gate.ask({}, true)) << "a later listing under way";
  const std::optional<SearchAsked> later = gate.listingShown();
  ASSERT_TRUE(later.has_value());
  EXPECT_FALSE(later->criteria.has_value());

  EXPECT_FALSE(gate.ask(advanced(), true));
  EXPECT_TRUE(gate.ask({}, false)) << "started at once: nothing waits any more";
  EXPECT_FALSE(gate.listingShown().has_value());
}

}  // namespace
}  // namespace orvicel
