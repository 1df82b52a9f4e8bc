/*
 * Checks that writeSerIndexDump writes exactly one file into the given settings folder. The file
 * is named with the given prefix, the date, eight hexadecimal digits and .TXT, and holds the
 * indexes of running table entries as UTF-16 lines. A second case checks that nothing is written
 * when the folder is empty or relative.
 */
#include "app/common/win32/activity_dump_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

TEST(WriteSerIndexDump, WritesTheRunningIndexesAsUtf16IntoTheSettingsFolder) {
  const test::ScratchFolder settings("ser-index-dump");
  ActivityTable table{};
  // Only entries marked activityRunning are listed; index 4, marked activityReturned, must not
  // appear in the dump.
  table[3] = activityRunning;
  table[1023] = activityRunning;
  table[4] = activityReturned;

  SYSTEMTIME before{};
  // GetSystemTime gives the UTC date, which is the clock the expected name prefix is built from.
  GetSystemTime(&before);
  ASSERT_TRUE(writeSerIndexDump(test::toUtf16(settings.path()), u"hang", table));

  const auto files = filesIn(settings.path());
  ASSERT_EQ(files.size(), 1u);
  const std::wstring name = files[0].filename().native();
  const auto twoDigits = [](WORD value) { return (value < 10 ? L"0" : L"") + std::to_wstring(value); };
  const std::wstring date = L"hang_" + std::to_wstring(before.wYear) + L"-" + twoDigits(before.wMonth) + L"-" +
                            twoDigits(before.wDay) + L"_";
  EXPECT_TRUE(name.starts_with(date)) << files[0];
  // The name is the prefix, then eight characters, then the four-character extension, as in
  // hang_YYYY-MM-DD_ + 8 + .TXT.
  ASSERT_EQ(name.size(), date.size() + 8 + 4);
  // The first character after the date that is not uppercase hexadecimal must be the dot of .TXT,
  // so all eight are hex digits.
  EXPECT_EQ(name.find_first_not_of(L"0123456789ABCDEF", date.size()), name.size() - 4);
  EXPECT_TRUE(name.ends_with(L".TXT"));

  std::ifstream file(files[0], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::u16string expected = u"\r\nSER_INDEX:\r\n\r\n3\r\n1023\r\n";
  std::string expectedBytes;
  // Each UTF-16 unit is split low byte first to build the bytes the file must hold.
  for (const char16_t c : expected) {
    expectedBytes += static_cast<char>(c & 0xFF);
    expectedBytes += static_cast<char>(c >> 8);
  }
  EXPECT_EQ(bytes, expectedBytes);  // little-endian, no byte-order mark
}

TEST(WriteSerIndexDump, NeverWritesIntoTheCurrentFolder) {
  const test::ScratchFolder current("ser-index-current");
  const fs::path previous = fs::current_path();
  // The scratch folder is made current, so any write that resolved against the current folder
  // would show up in the check below.
  fs::current_path(current.path());
  const ActivityTable table{};
  EXPECT_FALSE(writeSerIndexDump(u"", u"", table));
  // A relative folder name is refused just like the empty one.
  EXPECT_FALSE(writeSerIndexDump(u"settings", u"", table));
  fs::current_path(previous);
  EXPECT_TRUE(filesIn(current.path()).empty());
}

}  // namespace
}  // namespace orvicel::win32
