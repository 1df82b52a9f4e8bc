// The drive settings dialog's rules: which buttons a record shows checked,
// how the two pairs of buttons exclude each other, and what OK writes back.
#include "app/drive_windows/drive_settings_form.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

using enum FileSystemButton;

// Builds a record from the two flags that the form shows as buttons and from the reverse-mode
// byte. Every other field stays as a default-constructed DriveSettings leaves it, so the cases
// differ only in these three bytes.
DriveSettings record(std::uint8_t override, std::uint8_t damaged, std::uint8_t reverse) {
  DriveSettings settings;
  settings.overrideFileSystem = override;
  settings.damaged = damaged;
  settings.reverseMode = reverse;
  return settings;
}

// Each row holds a record and the check state that each of the four buttons must show for it. The
// name becomes the suffix of the generated test's name.
struct ShownCase {
  const char* name;
  DriveSettings record;
  bool untouched, anotherSystem, damaged, reverseMode;
};

class DriveSettingsShown : public testing::TestWithParam<ShownCase> {};

// The lists for another file system are enabled exactly when "another system" shows checked, so
// the row's anotherSystem value also serves as the expectation for overrideChoicesEnabled.
TEST_P(DriveSettingsShown, ChecksTheButtonsTheRecordSays) {
  const DriveSettingsForm form(GetParam().record);
  EXPECT_EQ(form.checked(untouched), GetParam().untouched);
  EXPECT_EQ(form.checked(anotherSystem), GetParam().anotherSystem);
  EXPECT_EQ(form.checked(damaged), GetParam().damaged);
  EXPECT_EQ(form.checked(reverseMode), GetParam().reverseMode);
  EXPECT_EQ(form.overrideChoicesEnabled(), GetParam().anotherSystem);
}

// An override hides the damaged flag: record(1, 1, 0) shows "another system" and leaves "damaged"
// unchecked. "Untouched" shows only when both flags are zero, and reverse mode shows whatever the
// first two bytes are.
const ShownCase shownCases[] = {
    {"Fresh", record(0, 0, 0), true, false, false, false},
    {"Damaged", record(0, 1, 0), false, false, true, false},
    {"DamagedInReverse", record(0, 1, 1), false, false, true, true},
    // As the NTFS mount from a sector leaves it: only "another system".
    {"OverrideAndDamaged", record(1, 1, 0), false, true, false, false},
    {"OverrideInReverse", record(1, 1, 1), false, true, false, true},
};
// The fourth argument names each instance after its row, for example
// Records/DriveSettingsShown.ChecksTheButtonsTheRecordSays/Damaged. GoogleTest requires these
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, DriveSettingsShown, testing::ValuesIn(shownCases),
                         [](const testing::TestParamInfo<ShownCase>& row) { return std::string(row.param.name); });

// The form is applied back onto the same record it was built from, with no clicks in between. For
// a record without an override, OK therefore reproduces the input.
TEST(DriveSettingsForm, OkWithoutChangesKeepsDamagedAndReverseModeWithoutOverride) {
  DriveSettings settings = record(0, 1, 1);
  DriveSettingsForm(settings).apply(settings);
  EXPECT_EQ(settings.overrideFileSystem, 0);
  EXPECT_EQ(settings.damaged, 1);
  EXPECT_EQ(settings.reverseMode, 1);
}

// Record (1, 1, 0) shows "another system" but not "damaged", so an OK with no clicks writes
// damaged as 0. For this combination, opening the dialog and pressing OK does not give back the
// original record.
TEST(DriveSettingsForm, OkWithoutChangesOnAnOverrideClearsDamaged) {
  DriveSettings settings = record(1, 1, 0);
  DriveSettingsForm(settings).apply(settings);
  EXPECT_EQ(settings.overrideFileSystem, 1);
  EXPECT_EQ(settings.damaged, 0);
}

// The form starts on record(1, 0, 0), which checks "another system". Clicks in the second pair
// leave it checked, while "untouched" unchecks it and disables the lists.
TEST(DriveSettingsForm, AClickClearsOnlyTheOtherButtonOfItsPair) {
  DriveSettingsForm form(record(1, 0, 0));
  form.click(damaged);
  EXPECT_TRUE(form.checked(anotherSystem)) << "the other pair is left alone";
  EXPECT_TRUE(form.overrideChoicesEnabled());
  form.click(reverseMode);
  EXPECT_FALSE(form.checked(damaged));
  EXPECT_TRUE(form.checked(reverseMode));
  form.click(untouched);
  EXPECT_FALSE(form.checked(anotherSystem));
  EXPECT_FALSE(form.overrideChoicesEnabled());

  // The form is applied into a fresh record, so every value checked below comes from the form
  // alone.
  DriveSettings settings;
  form.apply(settings);
  EXPECT_EQ(settings.overrideFileSystem, 0);
  EXPECT_EQ(settings.reverseMode, 1);
  // Damaged reads 1 even though the reverse-mode click unchecked the damaged button: apply writes
  // damaged whenever reverse mode is chosen.
  EXPECT_EQ(settings.damaged, 1) << "the reverse mode reads the drive as damaged";
}

// Every field the dialog does not show gets a distinct non-zero value, so the final checks can
// tell that apply left them unchanged.
TEST(DriveSettingsForm, OkWritesTheChoicesAndLeavesTheRecordsOtherFields) {
  DriveSettings settings;
  settings.titleHandle.set(0x1234);
  settings.fromPartitionList = 1;
  settings.ntfsStartSector.set(63);
  settings.ntfsSectorCount.set(1000);
  DriveSettingsForm form(settings);
  // A default record has rawAnalysisOff not equal to 1, so raw analysis starts on.
  EXPECT_TRUE(form.rawAnalysis);
  form.click(anotherSystem);
  // By the assertions below, file system index 3 reads back as exFAT and cluster index 17 as 32 <<
  // 20 bytes.
  form.fileSystemIndex = 3;
  form.clusterSizeIndex = 17;
  form.fatCopy = 1;
  form.rawAnalysis = false;
  form.apply(settings);

  EXPECT_EQ(settings.overrideFileSystem, 1);
  EXPECT_EQ(overrideKind(settings), FsKind::exfat);
  EXPECT_EQ(clusterBytesForIndex(settings.clusterSizeIndex), 32U << 20);
  EXPECT_EQ(settings.fatCopy, 1);
  EXPECT_EQ(settings.rawAnalysisOff, 1);
  EXPECT_FALSE(rawAnalysisOn(settings));
  EXPECT_EQ(settings.titleHandle.get(), 0x1234U);
  EXPECT_EQ(settings.fromPartitionList, 1);
  EXPECT_EQ(settings.ntfsStartSector.get(), 63U);
  EXPECT_EQ(settings.ntfsSectorCount.get(), 1000U);
}

// Only the exact value 1 turns raw analysis off; 2, like any value other than 1, leaves it on.
TEST(DriveSettingsForm, RawAnalysisIsOffOnlyWhenTheRecordSaysExactlyOne) {
  DriveSettings settings;
  settings.rawAnalysisOff = 2;
  EXPECT_TRUE(DriveSettingsForm(settings).rawAnalysis);
  settings.rawAnalysisOff = 1;
  EXPECT_FALSE(DriveSettingsForm(settings).rawAnalysis);
}

// Each cluster size item names the bytes the record's index stands for.
TEST(DriveSettingsForm, TheClusterSizesListedAreThoseOfTheRecordsIndexes) {
  // Item 0 stands for no byte count at all, so the loop over sizes starts at index 1.
  EXPECT_EQ(clusterSizeChoices[0], u"AUTO");
  for (std::uint8_t index = 1; index < clusterSizeChoices.size(); ++index) {
    const std::uint32_t bytes = clusterBytesForIndex(index);
    // The sizes are truncating shifts, for example 512 gives "512 B", 4096 >> 10 gives "4 kB" and
    // (32 << 20) >> 20 gives "32 MB". Note the lowercase "kB", which differs from the explorer's
    // "KB".
    const std::string expected = bytes < 1024          ? std::to_string(bytes) + " B"
                                 : bytes < (1U << 20) ? std::to_string(bytes >> 10) + " kB"
                                                      : std::to_string(bytes >> 20) + " MB";
    // Widening the text one char at a time into char16_t is exact here, because the expected text
    // holds only ASCII characters.
    EXPECT_EQ(std::u16string(clusterSizeChoices[index]), std::u16string(expected.begin(), expected.end()));
  }
}

}  // namespace
}  // namespace orvicel
