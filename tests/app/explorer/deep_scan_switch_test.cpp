// The explorer's deep-scan command through a scan's life: its start (by
// the user or after the first listing), pause and resume, its end, and the
// scans of loaded sessions.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/explorer/deep_scan_switch.h"

namespace orvicel {
namespace {

enum class Event { press, autoStart, end };

struct Expected {
  DeepScanStep step;
  bool unpaused;
};

struct SwitchCase {
  const char* title;
  DeepScanStartFacts facts;
  std::vector<Event> events;
  std::vector<Expected> after;  // per event; an end yields DeepScanStep::none
  bool ended;
};

TEST(DeepScanSwitch, StepsThroughAScansLife) {
  const DeepScanStartFacts fresh{};
  const DeepScanStartFacts savedPaused{.resumePaused = true};
  const DeepScanStartFacts savedFinished{.resumeFinished = true};
  const DeepScanStartFacts loading{.sessionLoadPending = true};
  using enum Event;
  using enum DeepScanStep;
  const SwitchCase cases[] = {
      {"the_first_listing_starts_it", fresh, {autoStart}, {{startRunning, true}}, false},
      {"f10_pauses_and_resumes", fresh, {press, press, press}, {{startRunning, true}, {pause, false}, {resume, true}}, false},
      {"the_auto_start_after_the_user_started_does_not_pause",
       fresh,
       {press, autoStart},
       {{startRunning, true}, {none, true}},
       false},
      {"a_session_saved_paused_waits", savedPaused, {autoStart, press}, {{startPaused, false}, {resume, true}}, false},
      {"a_finished_session_ends_at_once", savedFinished, {autoStart, press}, {{endAtOnce, false}, {none, false}}, true},
      {"after_the_end_the_command_does_nothing", fresh, {press, end, press}, {{startRunning, true}, {none, false}, {none, false}}, true},
      {"a_start_that_failed_ends_it", fresh, {autoStart, end, autoStart}, {{startRunning, true}, {none, false}, {none, false}}, true},
      // While a session file is being opened no scan starts: the command
      // only flips between pause and resume.
      {"no_start_while_a_session_loads", loading, {press, press}, {{resume, true}, {pause, false}}, false},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.title);
    DeepScanSwitch scan;
    ASSERT_EQ(c.events.size(), c.after.size());
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      DeepScanStep step = none;
      switch (c.events[i]) {
        case press: step = scan.press(c.facts); break;
        case autoStart: step = scan.autoStart(c.facts); break;
        case end: scan.end(); break;
      }
      EXPECT_EQ(step, c.after[i].step) << "event " << i;
      EXPECT_EQ(scan.unpaused(), c.after[i].unpaused) << "event " << i;
    }
    EXPECT_EQ(scan.ended(), c.ended);
  }
}

TEST(DeepScanSwitch, TheFirstListingAsksForTheStartOnceAndNotWhileASessionLoads) {
  DeepScanSwitch scan;
  EXPECT_FALSE(scan.takeAutoStart(true));
  EXPECT_TRUE(scan.takeAutoStart(false));
  EXPECT_FALSE(scan.takeAutoStart(false));
  EXPECT_FALSE(scan.started()) << "asking is not starting";
}

// Only a whole disk scanned for files starts where the scan-mode dialog
// says, forward or backwards, and then tells no partitions it meets; the
// dialog's start means nothing to a volume or to the searches.
TEST(DeepScanSwitch, ANewScanStartsWhereTheScanModeDialogSaysOnlyForAWholeDisk) {
  VolumeRecord disk;
  disk.wholeDisk.set(1);
  const VolumeRecord volume;
  struct Case {
    const VolumeRecord* selected;
    PartitionSearchMode mode;
    std::uint64_t forwardFrom;
    std::optional<std::uint64_t> backwardsFrom;
    bool tellsPartitionsMet;
  };
  const std::vector<Case> cases{
      {&disk, PartitionSearchMode::rawScan, 123456, std::nullopt, false},
      {&disk, PartitionSearchMode::rawScanFromStart, 0, 123456, false},
      {&disk, PartitionSearchMode::deepDetect, 0, std::nullopt, true},
      {&disk, PartitionSearchMode::none, 0, std::nullopt, true},
      {&volume, PartitionSearchMode::rawScan, 0, std::nullopt, true},  // a partition found inside the disk
      {&volume, PartitionSearchMode::rawScanFromStart, 0, std::nullopt, true},
      {nullptr, PartitionSearchMode::rawScanFromStart, 0, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    OuterLoopState loop;
    loop.selected = c.selected;
    loop.searchMode = c.mode;
    loop.searchStartSector = 123456;
    EXPECT_EQ(chosenScanStartSector(loop), c.forwardFrom);
    EXPECT_EQ(scanTellsPartitionsMet(loop), c.tellsPartitionsMet);
    const std::optional<ReverseScanStart> backwards = chosenReverseScan(loop);
    ASSERT_EQ(backwards.has_value(), c.backwardsFrom.has_value());
    if (backwards) {
      EXPECT_EQ(backwards->fromSector, *c.backwardsFrom);
      EXPECT_EQ(backwards->windowBytes, reverseScanWindowBytes);
    }
  }
}

}  // namespace
}  // namespace orvicel
