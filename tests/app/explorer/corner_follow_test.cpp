/*
 * Checks that CornerFollow turns each new explorer box into the move of its lower-right corner
 * since the box before, and that the first box gives no shift at all.
 */
#include "app/explorer/corner_follow.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvicel::test {
namespace {

struct CornerFollowStep {
  const char* what;
  ScreenBox explorer;
  std::optional<PopupShift> shift;
};

// One explorer's life: every step's shift follows from the step before.
TEST(CornerFollow, PopupsFollowTheLowerRightCornerFromTheSecondChangeOn) {
  const std::vector<CornerFollowStep> steps{
      {"first placement moves nothing", {100, 100, 900, 700}, std::nullopt},
      {"moved right and down", {110, 105, 910, 705}, PopupShift{10, 5}},
      {"wider to the right", {110, 105, 930, 705}, PopupShift{20, 0}},
      {"taller at the top only", {110, 50, 930, 705}, PopupShift{0, 0}},
      {"moved left and up", {0, 0, 820, 655}, PopupShift{-110, -50}},
      {"shrunk from the lower right", {0, 0, 700, 600}, PopupShift{-120, -55}},
  };
  CornerFollow follow;
  // One follower serves every step, so the order matters: in the fifth step the corner goes from
  // 930,705 to 820,655, a shift of -110,-50.
  for (const CornerFollowStep& step : steps) EXPECT_EQ(follow.explorerMoved(step.explorer), step.shift) << step.what;
}

}  // namespace
}  // namespace orvicel::test
