// The catalogue dump goes into the settings folder and never replaces a file.
#include "carving/types/catalogue_dump_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "carving/types/catalogue_dump.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// Read in binary mode so the CR LF bytes compare exactly.
std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The existing rawfileshtml.txt keeps its contents. The dump goes to the first free "(n)" name,
// first "(2)" and then "(3)" on the next call, and the returned value is the row count.
TEST(CatalogueDumpFile, IsWrittenBesideAnExistingDumpNeverOverIt) {
  const test::ScratchFolder scratch("catalogue-dump");
  const auto first = scratch / "rawfileshtml.txt";
  std::ofstream(first) << "kept";
  const auto rows = writeCatalogueDump(test::toUtf16(scratch.path()));
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(*rows, formatCatalogueDump().rowCount);
  EXPECT_EQ(contents(first), "kept");
  EXPECT_EQ(contents(scratch / "rawfileshtml (2).txt"), formatCatalogueDump().rows);
  ASSERT_TRUE(writeCatalogueDump(test::toUtf16(scratch.path())).has_value());
  EXPECT_TRUE(std::filesystem::exists(scratch / "rawfileshtml (3).txt"));
}

// Both an empty path and a relative one return no value, and no file appears in a settings folder
// under the working directory.
TEST(CatalogueDumpFile, ARelativeOrEmptyFolderGetsNothing) {
  EXPECT_FALSE(writeCatalogueDump(u"").has_value());
  EXPECT_FALSE(writeCatalogueDump(u"settings").has_value());
  EXPECT_FALSE(std::filesystem::exists("settings/rawfileshtml.txt"));
}

}  // namespace
}  // namespace orvicel
