/*
 * Checks the folder rules that run before the program creates anything on disk. judgeFolderChoice
 * classifies a typed folder against the drive the program was opened from. proposedTemporaryFolder
 * picks which temporary folder to offer. temporaryWorkFolder builds the program's own sub-folder
 * path into a fixed buffer and reports success.
 */
#include "app/config/config_folders.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace orvicel {
namespace {

TEST(ConfigFolders, JudgesWhatTheUserTypedBeforeAnythingIsCreated) {
  struct Case {
    std::u16string_view typed;
    std::optional<char16_t> openedDrive;
    FolderChoice choice;
  };
  // Only full paths count: a drive with its root, or a UNC path naming both server and share. The
  // drive letter is compared without case, so "d:" against 'D' is still on the opened drive. An
  // empty entry is "cleared" whatever drive is open.
  const Case cases[] = {
      {u"", u'C', FolderChoice::cleared},
      {u"settings\\", std::nullopt, FolderChoice::notFullPath},
      {u"\\settings\\", std::nullopt, FolderChoice::notFullPath},
      {u"C:settings\\", std::nullopt, FolderChoice::notFullPath},
      {u"\\\\server\\", std::nullopt, FolderChoice::notFullPath},
      {u"D:\\Orvicel\\", std::nullopt, FolderChoice::acceptable},
      {u"D:\\Orvicel\\", u'C', FolderChoice::acceptable},
      {u"d:\\Orvicel\\", u'D', FolderChoice::onOpenedDrive},
      {u"D:\\Orvicel\\", u'd', FolderChoice::onOpenedDrive},
      {u"\\\\server\\share\\cfg\\", u'C', FolderChoice::acceptable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judgeFolderChoice(c.typed, c.openedDrive), c.choice) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST(ConfigFolders, ProposesTheSystemTemporaryFolderOnlyOffTheOpenedDrive) {
  // A folder the user already chose is kept even on the opened drive. With nothing chosen, the
  // system folder is offered unless it lies on the opened drive, compared without case, so 'c'
  // against "C:" yields an empty proposal.
  EXPECT_EQ(proposedTemporaryFolder(u"E:\\Mine\\", u"C:\\Temp\\", u'E'), u"E:\\Mine\\");
  EXPECT_EQ(proposedTemporaryFolder(u"", u"C:\\Temp\\", std::nullopt), u"C:\\Temp\\");
  EXPECT_EQ(proposedTemporaryFolder(u"", u"C:\\Temp\\", u'D'), u"C:\\Temp\\");
  EXPECT_EQ(proposedTemporaryFolder(u"", u"C:\\Temp\\", u'c'), u"");
}

TEST(ConfigFolders, TheProgramsTemporaryFilesLiveInAFolderOfItsOwn) {
  std::array<char16_t, 64> work{};
  EXPECT_TRUE(temporaryWorkFolder(u"C:\\Users\\me\\AppData\\Local\\Temp\\", work));
  EXPECT_EQ(std::u16string(work.data()), u"C:\\Users\\me\\AppData\\Local\\Temp\\OrvicelTemp\\");
  // A folder without a trailing backslash gets one before the sub-folder name is appended.
  EXPECT_TRUE(temporaryWorkFolder(u"D:\\x", work));
  EXPECT_EQ(std::u16string(work.data()), u"D:\\x\\OrvicelTemp\\");
  // Both failures, an empty folder and a result too long for the 64 characters, leave an empty
  // terminated string rather than a partial path.
  EXPECT_FALSE(temporaryWorkFolder(u"", work));
  EXPECT_EQ(work[0], u'\0');
  EXPECT_FALSE(temporaryWorkFolder(u"D:\\a folder whose name is far too long for the buffer\\", work));
  EXPECT_EQ(work[0], u'\0');
}

}  // namespace
}  // namespace orvicel
