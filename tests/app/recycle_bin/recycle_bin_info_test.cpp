#include "app/recycle_bin/recycle_bin_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/recycle_bin/info_file_bytes.h"

namespace orvicel {
namespace {

using test::infoFileBytes;

TEST(RecycleBinInfo, ReadsBothLayouts) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::u16string path;
  };
  const std::u16string longPath = u"D:\\" + std::u16string(400, u'x') + u".txt";
  const Case cases[] = {
      {"version 1", infoFileBytes(1, 1234, u"C:\\Docs\\report.pdf"), u"C:\\Docs\\report.pdf"},
      {"version 2", infoFileBytes(2, 1234, u"C:\\Docs\\report.pdf"), u"C:\\Docs\\report.pdf"},
      {"version 2, longer than version 1 allows", infoFileBytes(2, 1234, longPath), longPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto info = parseRecycleBinInfo(c.bytes);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->deletedAt, 1234u);
    EXPECT_EQ(info->originalPath, c.path);
  }
}

TEST(RecycleBinInfo, StaysWithinTheFileAndItsStatedLength) {
  // A version 1 path has room for 260 characters, no more.
  std::vector<std::uint8_t> unterminated = infoFileBytes(1, 5, std::u16string(300, u'a'));
  EXPECT_EQ(parseRecycleBinInfo(unterminated)->originalPath.size(), 260u);

  // A path cut off by the end of the file ends there.
  std::vector<std::uint8_t> cut = infoFileBytes(2, 5, u"C:\\abcdef");
  cut.resize(cut.size() - 6);  // the terminator and two characters
  EXPECT_EQ(parseRecycleBinInfo(cut)->originalPath, u"C:\\abcd");

  // A stated length shorter than the path shortens it; a huge one reads
  // no further than the bytes.
  std::vector<std::uint8_t> stated = infoFileBytes(2, 5, u"C:\\abcdef");
  stated[24] = 4;
  EXPECT_EQ(parseRecycleBinInfo(stated)->originalPath, u"C:\\a");
  stated[24] = 0xFF;
  stated[27] = 0xFF;
  EXPECT_EQ(parseRecycleBinInfo(stated)->originalPath, u"C:\\abcdef");
}

TEST(RecycleBinInfo, RefusesFilesWithoutAPath) {
  const std::vector<std::uint8_t> twentyBytes(20, 1);
  EXPECT_FALSE(parseRecycleBinInfo(twentyBytes).has_value());
  EXPECT_FALSE(parseRecycleBinInfo(infoFileBytes(2, 5, u"")).has_value());
  EXPECT_FALSE(parseRecycleBinInfo({}).has_value());
}

}  // namespace
}  // namespace orvicel
