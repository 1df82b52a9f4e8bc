/*
 * Checks, row by row, whether foldersOnExploredDrive reports the settings folder and the temporary
 * folder as lying on the explored volume. The rows show a folder counts only when its leading
 * drive letter matches the record's, in either letter case, and the record has no image path.
 * Folders with no letter (empty, UNC, or without a colon) never count. A null record reports
 * neither folder.
 */
#include "app/startup/overwrite_protection.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

// letter and image fill the explored record. The two flags are the expected results for the
// settings and temporary folders.
struct ProtectionCase {
  const char* name;
  char letter;
  const char16_t* image;
  const char16_t* settings;
  const char16_t* temporary;
  bool settingsBlocked;
  bool temporaryBlocked;
};

class OverwriteProtection : public testing::TestWithParam<ProtectionCase> {};

// Only the drive letter and image path of the record are set; everything else stays zeroed.
TEST_P(OverwriteProtection, GivesUpTheFoldersOnTheExploredDrive) {
  const ProtectionCase& row = GetParam();
  VolumeRecord explored{};
  explored.driveLetter = row.letter;
  explored.imagePath.set(row.image);

  const FoldersOnExploredDrive found = foldersOnExploredDrive(&explored, row.settings, row.temporary);

  EXPECT_EQ(found.settings, row.settingsBlocked);
  EXPECT_EQ(found.temporary, row.temporaryBlocked);
}

// "ImageIsNoDrive" has every letter matching, yet a non-empty image path keeps both flags false.
// "LowerCaseRowLetter" shows that 'e' still matches E:\Temp\.
const ProtectionCase protectionCases[] = {
    {"BothOnTheDrive", 'D', u"", u"D:\\Settings\\", u"d:\\temp\\", true, true},
    {"OnlySettings", 'C', u"", u"C:\\Orvicel\\", u"E:\\Temp\\", true, false},
    {"LowerCaseRowLetter", 'e', u"", u"C:\\Orvicel\\", u"E:\\Temp\\", false, true},
    {"OtherDrive", 'F', u"", u"C:\\Orvicel\\", u"E:\\Temp\\", false, false},
    {"ImageIsNoDrive", 'D', u"D:\\disk.img", u"D:\\Settings\\", u"D:\\Temp\\", false, false},
    {"RowWithoutLetter", noDriveLetter, u"", u"$:\\odd\\", u"C:\\Temp\\", false, false},
    {"EmptyFoldersNeverMatch", 'C', u"", u"", u"", false, false},
    {"UncPathIsOnNoLetter", 'C', u"", u"\\\\server\\share\\", u"C", false, false},
};

INSTANTIATE_TEST_SUITE_P(Table, OverwriteProtection, testing::ValuesIn(protectionCases),
                         [](const testing::TestParamInfo<ProtectionCase>& row) { return std::string(row.param.name); });

// Both folders are on C:, yet a null record blocks neither.
TEST(OverwriteProtection, NothingExploredBlocksNothing) {
  const FoldersOnExploredDrive found = foldersOnExploredDrive(nullptr, u"C:\\a\\", u"C:\\b\\");
  EXPECT_FALSE(found.settings);
  EXPECT_FALSE(found.temporary);
}

}  // namespace
}  // namespace orvicel
