/*
 * Tests where automatic backups go and how each one is named. The folder comes from the settings,
 * else from the user's local data folder, else there is none. Preparing a backup creates that
 * folder and picks a numbered file name that no existing file already has. The fixture gives each
 * test a fresh temporary folder. The problem text says why no backup place is ready.
 */
#include "app/partition_windows/automatic_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/language/ui_string_table.h"
#include "platform/folders.h"
#include "platform/utf.h"

namespace orvicel {
namespace {

namespace fs = std::filesystem;

// Builds expected paths in the UTF-16 form the backup functions take and return.
std::u16string utf16(const fs::path& path) { return platform::utf8ToUtf16(path.string()); }

TEST(AutomaticBackup, TheSettingsFolderElseTheUsersLocalDataElseNone) {
  // The platform's own separator, so the expectations hold wherever the tests run: a settings
  // folder gains it at its end, and the local data folder gains it around Orvicel and Backups.
  const std::u16string sep(1, platform::pathSeparator);
  EXPECT_EQ(automaticBackupFolder(u"D:\\keep", u"C:\\Users\\a\\AppData\\Local"), u"D:\\keep" + sep);
  EXPECT_EQ(automaticBackupFolder(u"D:\\keep\\", u""), u"D:\\keep\\");
  EXPECT_EQ(automaticBackupFolder(u"", u"C:\\Users\\a\\AppData\\Local"),
            u"C:\\Users\\a\\AppData\\Local" + sep + u"Orvicel" + sep + u"Backups" + sep);
  // With neither folder known there is no backup folder at all.
  EXPECT_EQ(automaticBackupFolder(u"", u""), u"");
}

class AutomaticBackupPlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removing and recreating the folder before each test means no file left from an earlier run
    // can push the backup number up.
    root = fs::temp_directory_path() / "orvicel-automatic-backup";
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(AutomaticBackupPlaces, TheFolderIsMadeAndAnEarlierBackupNeverReplaced) {
  const fs::path folder = root / "fresh" / "Orvicel" / "Backups";
  const std::u16string withSeparator = utf16(folder) + platform::pathSeparator;
  const AutomaticBackupPlace first = prepareAutomaticBackup(withSeparator, u"C:\\disks\\wiped.img", u"repair");
  ASSERT_TRUE(first.ready());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(first.path, utf16(folder / "wiped.img repair-1.ovb"));
  EXPECT_TRUE(automaticBackupProblem(first, u"").empty());
  // A file now holding the first name makes the next preparation take number 2 rather than replace
  // it.
  std::ofstream(folder / "wiped.img repair-1.ovb") << "earlier";
  EXPECT_EQ(prepareAutomaticBackup(withSeparator, u"C:\\disks\\wiped.img", u"repair").path,
            utf16(folder / "wiped.img repair-2.ovb"));
}

TEST_F(AutomaticBackupPlaces, WithoutAFolderNothingIsReadyAndTheUserIsToldWhy) {
  const AutomaticBackupPlace none = prepareAutomaticBackup(u"", u"disk", u"repair");
  EXPECT_FALSE(none.ready());
  EXPECT_EQ(automaticBackupProblem(none, u""), uiStrings.szNoBackupFolder.data());

  // A file stands where the folder should be made.
  std::ofstream(root / "taken") << "a file";
  // The folder to make lies under a plain file, so creating it must fail and leave folderError
  // set.
  const std::u16string blocked = utf16(root / "taken" / "Backups") + platform::pathSeparator;
  const AutomaticBackupPlace refused = prepareAutomaticBackup(blocked, u"disk", u"repair");
  EXPECT_FALSE(refused.ready());
  EXPECT_NE(refused.folderError, 0u);
  // The problem text starts with the not-made message and carries both the folder and the system's
  // reason passed here.
  const std::u16string said = automaticBackupProblem(refused, u"the system's reason");
  EXPECT_TRUE(said.starts_with(uiStrings.szBackupFolderNotMade.data()));
  EXPECT_NE(said.find(blocked), std::u16string::npos);
  EXPECT_NE(said.find(u"the system's reason"), std::u16string::npos);
}

}  // namespace
}  // namespace orvicel
