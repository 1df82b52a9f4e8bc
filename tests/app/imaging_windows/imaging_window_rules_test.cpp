// The imaging dialog's rules: the skip length typed, the spin, Abort during
// a device wait, the skip controls, and its lines of text.
#include "app/imaging_windows/imaging_window_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf.h"

namespace orvicel {
namespace {

// Each case turns the typed text, a unit and the sector size into sectors; unreadable or negative
// text gives 0.
TEST(ImagingWindowRulesTest, TheTypedSkipLengthIsReadSafely) {
  struct Case {
    const char16_t* text;
    int unit;
    std::uint32_t sectorBytes;
    std::uint64_t sectors;
  };
  const Case cases[] = {
      {u"2", 2, 512, 4096},  // MB on 512-byte sectors
      {u"2", 2, 4096, 512},  // and on 4,096-byte sectors
      {u"100", 0, 512, 100},
      {u"-7", 0, 512, 0},  // never a huge unsigned jump
      {u"", 0, 512, 0},
      {u"12x", 0, 512, 0},
      {u"99999999999999999999", 0, 512, 0},  // beyond 64 bits: unreadable
      {u"9223372036854775807", 3, 512, ~std::uint64_t{0} / 512},
      {u"+5", 1, 512, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skipLengthOfEdit(c.text, c.unit, c.sectorBytes), c.sectors) << platform::utf16ToUtf8(c.text);
  }
}

TEST(ImagingWindowRulesTest, TheSpinStepsButNeverBelowZero) {
  EXPECT_EQ(spunSkipText(u"5", true), u"6");
  EXPECT_EQ(spunSkipText(u"5", false), u"4");
  // Stepping down from 0 gives no new text, so the field stays as it is.
  EXPECT_EQ(spunSkipText(u"0", false), std::nullopt);
  // A negative value counts as 0, so stepping up from -3 gives 1.
  EXPECT_EQ(spunSkipText(u"-3", true), u"1");
  EXPECT_EQ(spunSkipText(u"junk", false), std::nullopt);
  // Stepping past the largest signed 64-bit value gives no text rather than wrapping.
  EXPECT_EQ(spunSkipText(u"9223372036854775807", true), std::nullopt);
}

TEST(ImagingWindowRulesTest, AbortDuringADeviceWaitLeavesTheQuestionToTheWaitDialog) {
  EXPECT_EQ(imagingAbortAction(true), ImagingAbortAction::askDeviceWait);
  EXPECT_EQ(imagingAbortAction(false), ImagingAbortAction::stopJob);
}

TEST(ImagingWindowRulesTest, TheLengthControlsAreLiveOnlyForTheModesThatUseThem) {
  // With the first argument false, both the mode and the length controls are off.
  EXPECT_FALSE(skipControlsState(false, SkipMode::once).modes);
  EXPECT_FALSE(skipControlsState(false, SkipMode::once).length);
  EXPECT_TRUE(skipControlsState(true, SkipMode::cyclic).length);
  EXPECT_TRUE(skipControlsState(true, SkipMode::doubling).modes);
  // Doubling mode leaves the modes live but turns off the length, which only cyclic mode among
  // these cases enables.
  EXPECT_FALSE(skipControlsState(true, SkipMode::doubling).length);
}

TEST(ImagingWindowRulesTest, ProgressAndSectorLines) {
  EXPECT_EQ(imagingProgressPosition(0, 1000), 0);
  // The position is scaled to a range of 0 to 1024, so 500 of 1000 gives 512, and a total of 0
  // gives 0.
  EXPECT_EQ(imagingProgressPosition(500, 1000), 512);
  EXPECT_EQ(imagingProgressPosition(1000, 1000), 1024);
  EXPECT_EQ(imagingProgressPosition(0, 0), 0);
  // Near 2^64 sectors the product would overflow in integers.
  EXPECT_EQ(imagingProgressPosition(~std::uint64_t{0} / 2, ~std::uint64_t{0}), 512);
  // The current and total sectors are grouped in threes with spaces.
  EXPECT_EQ(imagingSectorLine(u"Sector:", 1234567, 20000000), u"Sector: 1 234 567 / 20 000 000");
}

TEST(ImagingWindowRulesTest, TheSourceLineNamesWhatIsImaged) {
  VolumeRecord partition{};
  partition.diskIndex.set(1);
  partition.displayLabel.set(u"DATA (E:)");
  partition.fileSystemName.set(u"NTFS");
  // A partition shows its label, then its file system in parentheses, then the disk name in
  // brackets.
  EXPECT_EQ(imagingSourceLine(partition, u"WDC WD10"), u"DATA (E:) (NTFS) [WDC WD10]");
  VolumeRecord disk = partition;
  disk.wholeDisk.set(1);
  // For a whole disk, only the disk name is shown.
  EXPECT_EQ(imagingSourceLine(disk, u"WDC WD10"), u"WDC WD10");
  VolumeRecord image{};
  image.diskIndex.set(0xFFFFFFFF);
  image.displayLabel.set(u"card.img");
  image.imagePath.set(u"C:\\card.img");
  // An image file, marked by disk index 0xFFFFFFFF, shows just its label, with no brackets for the
  // empty disk name.
  EXPECT_EQ(imagingSourceLine(image, u""), u"card.img");
  image.fileSystemName.set(u"FAT32");
  EXPECT_EQ(imagingSourceLine(image, u""), u"card.img (FAT32)");
}

TEST(ImagingWindowRulesTest, TheLogIsProposedUnderTheDateAndASafeVolumeName) {
  platform::DateTime now;
  now.year = 2026;
  now.month = 3;
  now.day = 7;
  now.hour = 7;
  now.minute = 3;
  now.second = 5;
  // The number after the date is the time of day in seconds: 7 × 3600 + 3 × 60 + 5 = 25385. The
  // colon and question mark are dropped from the volume name, which leaves "My Disk".
  EXPECT_EQ(proposedImagingLogName(now, u"My:Disk?"), u"2026-03-07_25385 - My Disk.txt");
}

}  // namespace
}  // namespace orvicel
