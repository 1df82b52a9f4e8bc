/*
 * Checks that splitColumnTitles cuts at each semicolon and keeps empty titles before and between
 * semicolons. It ignores a single trailing semicolon and gives no titles for an empty string.
 */
#include "app/layout/column_titles.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(ColumnTitles, SplitAtSemicolons) {
  using Titles = std::vector<std::u16string_view>;
  EXPECT_EQ(splitColumnTitles(u"Name;Size;"), (Titles{u"Name", u"Size"}));
  EXPECT_EQ(splitColumnTitles(u"Name;Size"), (Titles{u"Name", u"Size"}));
  EXPECT_EQ(splitColumnTitles(u"Name"), (Titles{u"Name"}));
  EXPECT_EQ(splitColumnTitles(u"Name;;Date"), (Titles{u"Name", u"", u"Date"}));
  EXPECT_EQ(splitColumnTitles(u";Size"), (Titles{u"", u"Size"}));
  EXPECT_EQ(splitColumnTitles(u""), Titles{});
}

}  // namespace
}  // namespace orvicel
