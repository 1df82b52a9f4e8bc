/*
 * Checks the pure read-error rules: which exit a situation leads to, when an explorer's exit is
 * enabled, and the texts for sector, drive and volume lines.
 */
#include "app/read_errors/read_error_rules.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(ReadErrorRules, ExitStopsWhatIsRunningInTheWindowThatIsShown) {
  struct Case {
    ReadErrorSituation situation;
    ReadErrorExit exit;
  };
  // When the first two flags are both set, the wait question wins. The fifth flag turns pauseScan
  // into next.
  const Case cases[] = {
      {{true, true, true, true, false}, ReadErrorExit::askDeviceWaitQuestion},
      {{true, false, true, true, false}, ReadErrorExit::stopPartitionSearch},
      {{false, true, true, true, false}, ReadErrorExit::stopReading},
      {{false, false, false, true, false}, ReadErrorExit::pauseScan},
      {{false, false, false, true, true}, ReadErrorExit::next},  // already pausing
      {{false, true, false, false, false}, ReadErrorExit::next},
  };
  for (const Case& c : cases) EXPECT_EQ(readErrorExit(c.situation), c.exit);
}

TEST(ReadErrorRules, ExplorersExitOnlyWhileAScanRunsOrPauses) {
  EXPECT_TRUE(readErrorExitEnabled(ReadErrorWindow::startWindow, false, false));
  EXPECT_TRUE(readErrorExitEnabled(ReadErrorWindow::partitionSearch, false, false));
  // An explorer enables its exit only when one of the two flags is set.
  EXPECT_FALSE(readErrorExitEnabled(ReadErrorWindow::explorer, false, false));
  EXPECT_TRUE(readErrorExitEnabled(ReadErrorWindow::explorer, true, false));
  EXPECT_TRUE(readErrorExitEnabled(ReadErrorWindow::explorer, false, true));
}

TEST(ReadErrorRules, Texts) {
  // Equal sector and cluster are shown once; otherwise they are joined with a slash, and the
  // largest 64-bit value is printed in full.
  EXPECT_EQ(sectorClusterText(12345, 12345), u"12345");
  EXPECT_EQ(sectorClusterText(18446744073709551615ULL, 7), u"18446744073709551615/7");
  EXPECT_EQ(driveLine(2, u"Disk X", u"1.50 GB"), u"HDD2: Disk X - 1.50 GB");
  EXPECT_EQ(exploredVolumeLine(u"Data (D:)", 0, u"Disk X"), u"Data (D:) [HDD0: Disk X]");
}

}  // namespace
}  // namespace orvicel
