/*
 * Runs the temporary-folder and write-test routines against real folders in a scratch folder.
 * prepareTemporaryWorkFolder makes the work sub-folder inside the configured folder, falling back
 * to the program folder when that one is empty or is a file, and empties it. folderAcceptsNewFiles
 * probes whether a folder takes new files. Files the tests place there show what must survive.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/config/win32/folder_write_test.h"
#include "app/config/win32/temporary_folder.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

// Writes 14 bytes, the size the write test checks afterwards to see a file was not changed.
void touch(const std::filesystem::path& path) { std::ofstream(path) << "someone else's"; }

// Folder text ends in a backslash, as the routines expect.
std::u16string folderText(const std::filesystem::path& path) { return test::toUtf16(path) + u"\\"; }

TEST(TemporaryWorkFolder, IsMadeInsideTheConfiguredFolderAndOnlyItIsEmptied) {
  const test::ScratchFolder scratch("temporary-work");
  // Only files directly in the work folder are deleted. Its sub-folders with their files, and
  // files beside it, must remain.
  touch(scratch / "user file.txt");
  std::filesystem::create_directories(scratch / "OrvicelTemp" / "kept sub-folder");
  touch(scratch / "OrvicelTemp" / "x.efs");
  touch(scratch / "OrvicelTemp" / "kept sub-folder" / "inside.txt");

  std::array<char16_t, 512> work{};
  // The program folder does not exist, so success can only come from the configured folder.
  ASSERT_TRUE(prepareTemporaryWorkFolder(folderText(scratch.path()), u"Z:\\nonexistent program folder\\", work));
  EXPECT_EQ(std::u16string(work.data()), folderText(scratch / "OrvicelTemp"));
  EXPECT_TRUE(std::filesystem::exists(scratch / "user file.txt")) << "a file the program did not make was deleted";
  EXPECT_FALSE(std::filesystem::exists(scratch / "OrvicelTemp" / "x.efs"));
  EXPECT_TRUE(std::filesystem::exists(scratch / "OrvicelTemp" / "kept sub-folder" / "inside.txt"));
}

TEST(TemporaryWorkFolder, FallsBackToTheProgramFolder) {
  const test::ScratchFolder scratch("temporary-fallback");
  std::array<char16_t, 512> work{};
  ASSERT_TRUE(prepareTemporaryWorkFolder(u"", folderText(scratch.path()), work));
  EXPECT_EQ(std::u16string(work.data()), folderText(scratch / "OrvicelTemp"));
  EXPECT_TRUE(std::filesystem::is_directory(scratch / "OrvicelTemp"));

  // A file given as the configured folder counts as unusable, and the program folder is used
  // instead.
  touch(scratch / "a file, not a folder");
  ASSERT_TRUE(prepareTemporaryWorkFolder(folderText(scratch / "a file, not a folder"), folderText(scratch.path()), work));
  EXPECT_EQ(std::u16string(work.data()), folderText(scratch / "OrvicelTemp"));
  // With neither folder available the call fails and leaves an empty string.
  EXPECT_FALSE(prepareTemporaryWorkFolder(u"", u"", work));
  EXPECT_EQ(work[0], u'\0');
}

TEST(FolderWriteTest, NeverTouchesAFileThatIsThere) {
  const test::ScratchFolder scratch("write-test");
  for (const char* name : {"x.dat", "y.dat"}) touch(scratch / name);
  EXPECT_TRUE(folderAcceptsNewFiles(folderText(scratch.path())));
  // Called twice, so a probe file left by the first call would show in the count below.
  EXPECT_TRUE(folderAcceptsNewFiles(folderText(scratch.path())));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    ++files;
    EXPECT_EQ(std::filesystem::file_size(entry.path()), 14u) << entry.path() << " was changed";
  }
  EXPECT_EQ(files, 2u) << "the test file was left behind";
  // A folder that does not exist does not accept files.
  EXPECT_FALSE(folderAcceptsNewFiles(folderText(scratch / "missing")));
}

}  // namespace
}  // namespace orvicel::win32
