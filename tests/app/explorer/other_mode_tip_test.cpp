/*
 * Tests otherModeTipDue, which decides from plain facts whether to show the tip about the other
 * way of exploring. The tip is due after a finished scan, and each of the listed facts on its own
 * keeps it quiet.
 */
#include "app/explorer/other_mode_tip.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(OtherModeTip, FollowsAFinishedScanOfASourceExploredTheUsualWay) {
  const OtherModeTipFacts due{.scanFinished = true};
  EXPECT_TRUE(otherModeTipDue(due));
  struct Case {
    const char* label;
    OtherModeTipFacts facts;
  };
  // Apart from the first case, each case adds just one blocking fact to a finished scan, so every
  // fact is shown to block on its own.
  const Case quiet[] = {
      {"the scan did not finish", {}},
      {"the user's settings chose the mode", {.userSettings = true, .scanFinished = true}},
      {"a session was continued", {.scanFinished = true, .sessionResumed = true}},
      {"told once for the source", {.scanFinished = true, .shownForThisSource = true}},
      {"a partition waits to be explored", {.scanFinished = true, .partitionWaiting = true}},
  };
  for (const Case& c : quiet) EXPECT_FALSE(otherModeTipDue(c.facts)) << c.label;
}

}  // namespace
}  // namespace orvicel
