/*
 * Tests ScanModeChoice, which holds the partition search mode and the sector to start it from, and
 * scanStartFieldValue, which parses a typed field. A choice is built from a disk's sector count
 * and sector size. Its start is set by a slider of scanStartSliderSteps steps, by typing a sector,
 * MiB or GiB value, or by spin steps. record() copies the mode and start into an OuterLoopState.
 */
#include "app/start_window/scan_mode_choice.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

// 8 << 20 is 8,388,608 sectors of 512 bytes, which is 4 GiB.
constexpr std::uint64_t sectorsOf4GiB = std::uint64_t{8} << 20;  // 512-byte sectors

TEST(ScanModeChoice, ForwardModesStartAtTheFirstSectorAndTheBackwardScanAtTheLast) {
  ScanModeChoice choice(sectorsOf4GiB, 512);
  EXPECT_EQ(choice.mode(), PartitionSearchMode::deepDetect);
  EXPECT_EQ(choice.start(), 0U);

  // Position 125 puts the forward start at half the disk, 4,194,304.
  choice.moveSlider(125);
  EXPECT_EQ(choice.start(), sectorsOf4GiB / 2);
  // The backward scan has a separate start at the last sector, and the slider jumps to its end.
  // Moving the slider afterwards changes only that backward start, so the forward modes find their
  // half again.
  choice.chooseMode(PartitionSearchMode::rawScanFromStart);
  EXPECT_EQ(choice.start(), sectorsOf4GiB - 1) << "the backward scan keeps its own start";
  EXPECT_EQ(choice.sliderPosition(), scanStartSliderSteps);
  choice.moveSlider(0);
  choice.chooseMode(PartitionSearchMode::fastDetect);
  EXPECT_EQ(choice.start(), sectorsOf4GiB / 2) << "the forward modes share theirs";

  OuterLoopState state;
  choice.record(state);
  EXPECT_EQ(state.searchMode, PartitionSearchMode::fastDetect);
  EXPECT_EQ(state.searchStartSector, sectorsOf4GiB / 2);
}

TEST(ScanModeChoice, TheSliderEndsOnTheLastSectorAndShowsTheFieldsInSectorsMiBAndGiB) {
  ScanModeChoice choice(sectorsOf4GiB, 512);
  choice.moveSlider(scanStartSliderSteps);
  EXPECT_EQ(choice.start(), sectorsOf4GiB - 1);
  EXPECT_EQ(choice.field(ScanStartField::sectorNumber), sectorsOf4GiB - 1);
  // The last sector, 8,388,607, begins at byte 4,294,966,784, which is 4095 whole MiB and 3 whole
  // GiB. The fields round down.
  EXPECT_EQ(choice.field(ScanStartField::mebibyteCount), 4095U);
  EXPECT_EQ(choice.field(ScanStartField::gibibyteCount), 3U);

  choice.moveSlider(scanStartSliderSteps + 40);
  EXPECT_EQ(choice.start(), sectorsOf4GiB - 1) << "a position past the end is the end";
  choice.moveSlider(-3);
  EXPECT_EQ(choice.start(), 0U);
}

TEST(ScanModeChoice, TypedValuesAreClampedToTheDiskAndConvertedToSectors) {
  struct Case {
    std::uint32_t bytesPerSector;
    ScanStartField field;
    std::uint64_t typed;
    std::uint64_t start;
  };
  // MiB convert at 2048 sectors for 512-byte sectors and at 256 for 4096-byte sectors. Values past
  // the disk clamp to the last whole unit (99999 MiB to 4095, 7 GiB to 3) or to the last sector.
  // Sector sizes of 0 and 1000 are treated as 512.
  const Case cases[] = {
      {512, ScanStartField::sectorNumber, 12345, 12345},
      {512, ScanStartField::sectorNumber, ~std::uint64_t{0}, sectorsOf4GiB - 1},
      {512, ScanStartField::mebibyteCount, 3, 3 * 2048},
      {512, ScanStartField::mebibyteCount, 99999, 4095 * 2048},
      {512, ScanStartField::gibibyteCount, 2, 2 * 2048 * 1024},
      {512, ScanStartField::gibibyteCount, 7, 3 * 2048 * 1024},
      {4096, ScanStartField::mebibyteCount, 3, 3 * 256},  // a 4 KiB-sector disk of 32 GiB
      {0, ScanStartField::mebibyteCount, 3, 3 * 2048},    // a sector size no disk has counts as 512
      {1000, ScanStartField::mebibyteCount, 3, 3 * 2048},
  };
  for (const Case& c : cases) {
    ScanModeChoice choice(sectorsOf4GiB, c.bytesPerSector);
    choice.editField(c.field, c.typed);
    EXPECT_EQ(choice.start(), c.start) << c.bytesPerSector << " " << c.typed;
  }
}

TEST(ScanModeChoice, SpinClicksStayInsideTheField) {
  ScanModeChoice choice(sectorsOf4GiB, 512);
  // A GiB step down from 0 is refused and leaves the start unchanged. A step up reaches 1 GiB.
  EXPECT_FALSE(choice.stepField(ScanStartField::gibibyteCount, false));
  EXPECT_EQ(choice.start(), 0U);
  EXPECT_TRUE(choice.stepField(ScanStartField::gibibyteCount, true));
  EXPECT_EQ(choice.field(ScanStartField::gibibyteCount), 1U);

  choice.editField(ScanStartField::sectorNumber, sectorsOf4GiB - 1);
  // At the last sector, a sector step or a GiB step upward would pass the end, so both are
  // refused. A sector step down still works.
  EXPECT_FALSE(choice.stepField(ScanStartField::sectorNumber, true));
  EXPECT_FALSE(choice.stepField(ScanStartField::gibibyteCount, true));
  EXPECT_EQ(choice.start(), sectorsOf4GiB - 1);
  EXPECT_TRUE(choice.stepField(ScanStartField::sectorNumber, false));
  EXPECT_EQ(choice.start(), sectorsOf4GiB - 2);
}

TEST(ScanModeChoice, DisksTooSmallOrTooLargeForTheSliderStayInRange) {
  // A zero-sector disk keeps both the start and the slider at 0.
  ScanModeChoice tiny(0, 512);
  tiny.moveSlider(scanStartSliderSteps);
  EXPECT_EQ(tiny.start(), 0U);
  EXPECT_EQ(tiny.sliderPosition(), 0);

  const std::uint64_t claimed = ~std::uint64_t{0};  // a size read from a hostile image header
  // With 2^64-1 sectors, the slider's end still maps to the last sector and its middle back to the
  // middle position, with no overflow in either direction.
  ScanModeChoice huge(claimed, 512);
  huge.moveSlider(scanStartSliderSteps);
  EXPECT_EQ(huge.start(), claimed - 1);
  EXPECT_EQ(huge.sliderPosition(), scanStartSliderSteps);
  huge.moveSlider(scanStartSliderSteps / 2);
  EXPECT_EQ(huge.sliderPosition(), scanStartSliderSteps / 2);
}

TEST(ScanModeChoice, AFieldsTextIsItsLeadingDigits) {
  // Only leading decimal digits count. Empty text and a leading minus give 0, trailing text is
  // ignored, and anything above 2^64-1 saturates to it.
  EXPECT_EQ(scanStartFieldValue(u""), 0U);
  EXPECT_EQ(scanStartFieldValue(u"2048"), 2048U);
  EXPECT_EQ(scanStartFieldValue(u"17 GB"), 17U);
  EXPECT_EQ(scanStartFieldValue(u"-5"), 0U);
  EXPECT_EQ(scanStartFieldValue(u"18446744073709551615"), ~std::uint64_t{0});
  EXPECT_EQ(scanStartFieldValue(u"99999999999999999999999"), ~std::uint64_t{0}) << "saturates";
}

}  // namespace
}  // namespace orvicel
