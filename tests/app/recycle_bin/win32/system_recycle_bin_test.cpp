// The walk over the drives' bins, under Wine with bins the test writes on
// the prefix's C: drive.
#include "app/recycle_bin/win32/system_recycle_bin.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "tests/app/recycle_bin/info_file_bytes.h"

namespace orvicel::win32 {
namespace {

// The bin sits at the root of C:, and SetUp writes its contents before each test.
const std::u16string bin = u"C:\\$Recycle.Bin";
// A folder named like a user's SID; the NotAUser sibling holds an information file that the walk
// must leave out.
const std::u16string user = bin + u"\\S-1-5-21-1000-2000-3000-1001";

// ASSERT_NE in a void helper returns only from the helper, so a failed open lets the test go on
// without that file.
void writeFile(const std::u16string& path, const std::vector<std::uint8_t>& bytes) {
  const HANDLE file = CreateFileW(asWide(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Sorted so the comparison does not depend on the order in which the walk found the files.
std::vector<std::u16string> pathsOf(const std::vector<RecycleBinInfo>& infos) {
  std::vector<std::u16string> paths;
  for (const RecycleBinInfo& info : infos) paths.push_back(info.originalPath);
  std::ranges::sort(paths);
  return paths;
}

class SystemRecycleBinTest : public testing::Test {
 protected:
  // Folder creation failing because the folder exists is ignored and CREATE_ALWAYS overwrites, so
  // every test starts from the same files.
  void SetUp() override {
    CreateDirectoryW(asWide(bin.c_str()), nullptr);
    CreateDirectoryW(asWide(user.c_str()), nullptr);
    CreateDirectoryW(asWide((bin + u"\\NotAUser").c_str()), nullptr);
    writeFile(user + u"\\$IAB12CD.pdf", test::infoFileBytes(1, 100, u"C:\\Docs\\report.pdf"));
    writeFile(user + u"\\$IEF34GH.jpg", test::infoFileBytes(2, 200, u"C:\\Photos\\cat.jpg"));
    writeFile(user + u"\\$RAB12CD.pdf", std::vector<std::uint8_t>(600, 7));  // the item's content
    // Twenty bytes hold no path, so the walk must skip this file rather than fail on it.
    writeFile(user + u"\\$IBROKEN", std::vector<std::uint8_t>(20, 1));
    writeFile(bin + u"\\NotAUser\\$IXY.txt", test::infoFileBytes(2, 300, u"C:\\elsewhere.txt"));
  }
};

TEST_F(SystemRecycleBinTest, ReadsTheInformationFilesOfEveryUserFolder) {
  const std::vector<RecycleBinInfo> infos = readRecycleBinFolder(bin, {});
  EXPECT_EQ(pathsOf(infos), (std::vector<std::u16string>{u"C:\\Docs\\report.pdf", u"C:\\Photos\\cat.jpg"}));
}

// Other drives may hold bins too, so only inclusion of the written paths is checked.
TEST_F(SystemRecycleBinTest, FindsTheBinsOnTheLocalDrives) {
  const std::vector<std::u16string> paths = pathsOf(readDriveRecycleBins({}));
  EXPECT_TRUE(std::ranges::find(paths, u"C:\\Docs\\report.pdf") != paths.end());
  EXPECT_TRUE(std::ranges::find(paths, u"C:\\Photos\\cat.jpg") != paths.end());
}

// One information file, no user folders, a negative time budget or a missing folder each yield a
// shortened or empty list, not an error.
TEST_F(SystemRecycleBinTest, StopsAtItsLimits) {
  EXPECT_EQ(readRecycleBinFolder(bin, {.infoFiles = 1}).size(), 1u);
  EXPECT_TRUE(readRecycleBinFolder(bin, {.userFolders = 0}).empty());
  EXPECT_TRUE(readRecycleBinFolder(bin, {.perDrive = std::chrono::milliseconds(-1)}).empty());
  EXPECT_TRUE(readRecycleBinFolder(u"C:\\NoSuchBin", {}).empty());
}

TEST(ShellRecycleBin, ListsTheShellsBin) {
  // The shell's bin is reached through COM, so it is initialised on this thread first and released
  // at the end.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  EXPECT_TRUE(listShellRecycleBin().has_value());
  SystemRecycleBinCheck check;
  EXPECT_NE(check.check(), RecycleBinState::unreachable);
  CoUninitialize();
}

}  // namespace
}  // namespace orvicel::win32
