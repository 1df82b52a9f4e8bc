// Which windows learn of an unreadable sector, and when the many-errors
// warning goes out and to whom.
#include "app/read_errors/read_error_routing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/disk_source.h"

namespace orvicel {
namespace {

class RecordingWindows final : public ReadErrorWindows {
 public:
  struct Shown {
    ReadErrorWindow window;
    ReadErrorReport report;
  };
  ReadErrorAudience audience;
  std::vector<Shown> shown;
  std::vector<WarningOwner> warnings;

  ReadErrorAudience readErrorAudience() override { return audience; }
  void showReadError(ReadErrorWindow window, const ReadErrorReport& report) override {
    shown.push_back({window, report});
  }
  void showManyReadErrorsWarning(WarningOwner owner) override { warnings.push_back(owner); }
};

struct AudienceCase {
  const char* name;
  ReadErrorAudience audience;
  bool skipReadErrors;
  std::vector<ReadErrorWindow> dialogs;  // per error
  std::vector<WarningOwner> warning;     // after the 21st error
};

class WarningRuleTest : public ::testing::TestWithParam<AudienceCase> {
 protected:
  // The n-th unreadable sector of the mount (counted from 1), at sector n - 1.
  void route(std::uint64_t n) {
    ReadErrorReport report;
    report.sector = n - 1;
    report.cluster = n - 1;
    report.errorCount = n;
    routeReadError(report, errors, windows);
  }

  ReadErrorState errors;
  RecordingWindows windows;
};

// Every error updates the dialogs of the visible windows; the warning comes
// with the 21st error of a mount, once, and never during the enumeration.
TEST_P(WarningRuleTest, ShowsDialogsAndTheWarningOnce) {
  const AudienceCase& c = GetParam();
  windows.audience = c.audience;
  errors.setSkipReadErrors(c.skipReadErrors);
  for (std::uint64_t n = 1; n <= 20; ++n) route(n);
  EXPECT_TRUE(windows.warnings.empty()) << "not before the 21st error";
  route(21);
  EXPECT_EQ(windows.warnings, c.warning);
  route(22);
  EXPECT_EQ(windows.warnings, c.warning) << "the 22nd error gives no second warning";

  ASSERT_EQ(windows.shown.size(), 22 * c.dialogs.size());
  for (std::size_t i = 0; i < c.dialogs.size(); ++i) EXPECT_EQ(windows.shown[i].window, c.dialogs[i]);
  if (!windows.shown.empty()) {
    EXPECT_EQ(windows.shown.back().report.errorCount, 22u);
    EXPECT_EQ(windows.shown.back().report.sector, 21u);
  }

  // A new mount starts counting afresh and may warn again.
  errors.resetForMount();
  windows.warnings.clear();
  for (std::uint64_t n = 1; n <= 21; ++n) route(n);
  EXPECT_EQ(windows.warnings, c.warning);
}

ReadErrorAudience audience(bool start, bool explorer, bool search, bool pause = false) {
  ReadErrorAudience a;
  a.startWindowVisible = start;
  a.explorerVisible = explorer;
  a.partitionSearchVisible = search;
  a.scanPauseRequested = pause;
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WarningRuleTest,
    ::testing::Values(
        AudienceCase{"Exploring", audience(false, true, false), false, {ReadErrorWindow::explorer},
                     {WarningOwner::explorerErrorDialog}},
        AudienceCase{"Enumerating", audience(true, false, false), false, {ReadErrorWindow::startWindow}, {}},
        AudienceCase{"Searching", audience(false, false, true), false, {ReadErrorWindow::partitionSearch},
                     {WarningOwner::partitionSearchErrorDialog}},
        AudienceCase{"SkippingWhileExploring", audience(false, true, false), true, {}, {WarningOwner::explorer}},
        AudienceCase{"SkippingWithNoWindow", audience(false, false, false), true, {}, {WarningOwner::desktop}},
        AudienceCase{"PausingScan", audience(false, true, true, true), false, {}, {WarningOwner::partitionSearch}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orvicel
