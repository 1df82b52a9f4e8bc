// Skip and Abort of the "Processing MFT" window.
#include <gtest/gtest.h>

#include "app/scan_windows/mft_pass_buttons.h"

namespace orvicel {
namespace {

// One row of the table: the button pressed, whether a device wait is running, the action expected,
// and the abortAll value expected after the stop.
struct ButtonCase {
  MftPassButton button;
  bool deviceWaitRunning;
  MftButtonAction action;
  bool abortAll;  // after stopMftPass, when the action stops the pass
};

TEST(MftPassButtons, AbortGoesToTheDeviceWaitWhileOneRunsAndSkipAlwaysStops) {
  const ButtonCase cases[] = {
      {MftPassButton::skip, false, MftButtonAction::stopPass, false},
      {MftPassButton::skip, true, MftButtonAction::stopPass, false},
      {MftPassButton::abort, false, MftButtonAction::stopPass, true},
      {MftPassButton::abort, true, MftButtonAction::forwardToDeviceWait, false},
  };
  // Only stopPass rows go on to stopMftPass; a forwarded Abort leaves the control alone, so for
  // that row only the action is checked.
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.button == MftPassButton::skip ? "skip" : "abort") << " wait "
                                    << c.deviceWaitRunning);
    const MftButtonAction action = mftButtonAction(c.button, c.deviceWaitRunning);
    EXPECT_EQ(action, c.action);
    if (action != MftButtonAction::stopPass) continue;
    // A fresh ScanControl for each row keeps flags from an earlier row from leaking into the next.
    ScanControl control;
    stopMftPass(control, c.button);
    EXPECT_TRUE(control.mftExploreNow.load());
    EXPECT_EQ(control.abortAll.load(), c.abortAll);
  }
}

}  // namespace
}  // namespace orvicel
