/*
 * Checks when DeviceRefresh asks for a refresh after a device change. A change seen while the
 * window is active and idle refreshes at once. Otherwise the change is kept as pending and costs
 * one refresh on the first activation that is active and not busy, however many changes came in. A
 * refresh started for any other reason clears the pending change.
 */
#include "app/start_window/device_refresh.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

using Window = DeviceRefresh::WindowNow;
// First flag: the window is active; second: a listing is running.
constexpr Window active{true, false};
constexpr Window inactive{false, false};
constexpr Window activeButBusy{true, true};

TEST(DeviceRefresh, AChangeSeenByTheUserRefreshesAtOnce) {
  DeviceRefresh refresh;
  EXPECT_TRUE(refresh.deviceChanged(active));
  EXPECT_FALSE(refresh.pending());
  EXPECT_FALSE(refresh.windowActivated(active)) << "nothing left to do on activation";
}

TEST(DeviceRefresh, ChangesInTheBackgroundWaitForTheWindowAndCostOneRefresh) {
  struct Case {
    const char* name;
    Window when;
  };
  for (const Case c : {Case{"inactive", inactive}, Case{"busy", activeButBusy}}) {
    SCOPED_TRACE(c.name);
    DeviceRefresh refresh;
    EXPECT_FALSE(refresh.deviceChanged(c.when));
    EXPECT_FALSE(refresh.deviceChanged(c.when));
    EXPECT_TRUE(refresh.pending());
    EXPECT_FALSE(refresh.windowActivated(inactive));
    EXPECT_FALSE(refresh.windowActivated(activeButBusy)) << "not while a listing runs";
    EXPECT_TRUE(refresh.windowActivated(active));
    EXPECT_FALSE(refresh.windowActivated(active)) << "once";
  }
}

TEST(DeviceRefresh, ARefreshForAnotherReasonCoversAKeptChange) {
  DeviceRefresh refresh;
  refresh.deviceChanged(inactive);
  refresh.refreshStarted();
  EXPECT_FALSE(refresh.windowActivated(active));
}

}  // namespace
}  // namespace orvicel
