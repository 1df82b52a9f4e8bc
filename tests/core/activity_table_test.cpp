/*
 * Checks that an ActivityScope puts its activity's word in the shared activity table at
 * activityRunning while it lives, and at activityReturned once it is destroyed, whichever return
 * leaves the scope. Nested scopes each mark only their own word.
 */
#include "core/activity_table.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

// Indexes the activity table by the enum value and loads that word.
std::uint16_t wordOf(ActivityId id) { return activityTable()[static_cast<std::size_t>(id)].load(); }

// The scope's destructor runs on both the early and the late return, so either path must leave
// activityReturned.
int returnsEarly(bool early) {
  const ActivityScope activity{ActivityId::dynListFree};
  if (early) return 1;
  EXPECT_EQ(wordOf(ActivityId::dynListFree), activityRunning);
  return 2;
}

TEST(ActivityScope, HoldsOneWhileRunningAndTwoHundredFiftySixOnEveryReturn) {
  for (bool early : {true, false}) {
    returnsEarly(early);
    EXPECT_EQ(wordOf(ActivityId::dynListFree), activityReturned) << "early return: " << early;
  }
}

TEST(ActivityScope, NestedScopesMarkTheirOwnWords) {
  const ActivityScope outer{ActivityId::buildRebuildList};
  {
    const ActivityScope inner{ActivityId::dynListAppendBytes};
    EXPECT_EQ(wordOf(ActivityId::buildRebuildList), activityRunning);
    EXPECT_EQ(wordOf(ActivityId::dynListAppendBytes), activityRunning);
  }
  // Ending the inner scope marks only its own word. The outer one stays at activityRunning.
  EXPECT_EQ(wordOf(ActivityId::dynListAppendBytes), activityReturned);
  EXPECT_EQ(wordOf(ActivityId::buildRebuildList), activityRunning);
}

}  // namespace
}  // namespace orvicel
