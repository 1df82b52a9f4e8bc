/*
 * Checks Version::parse and the ordering of parsed versions. Parsing accepts one to eight decimal
 * numbers up to 999999999, joined by single dots, with no sign, space or other character. Ordering
 * compares numbers, not text, so leading zeros do not count and missing trailing numbers compare
 * as zero.
 */
#include "app/update/version_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvicel {
namespace {

TEST(VersionText, ReadsOnlyDottedDecimalNumbers) {
  struct Case {
    const char* text;
    bool reads;
  };
  const Case cases[] = {
      {"5.2.1.6", true},
      {"0.1.0", true},
      {"7", true},
      {"10.20.300.4000", true},
      {"1.2.3.4.5.6.7.8", true},
      {"1.2.3.4.5.6.7.8.9", false},  // more numbers than any scheme uses
      {"999999999.1", true},
      {"1000000000.1", false},  // ten digits could overflow a number
      {"", false},
      {".1", false},
      {"1.", false},
      {"1..2", false},
      {"1.2a", false},
      {"+1.2", false},
      {"-1.2", false},
      {" 1.2", false},
      {"1.2 ", false},
      {"1,2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Version::parse(c.text).has_value(), c.reads);
  }
  // The string_view is given an explicit length of 4, so the NUL lies inside the text rather than
  // ending it.
  EXPECT_FALSE(Version::parse(std::string_view("1.2\0", 4)).has_value()) << "a NUL inside the text";
}

TEST(VersionText, ComparesNumbersNotCharacters) {
  struct Case {
    const char* left;
    const char* right;
    int order;  // -1 left older, 0 the same version, 1 left newer
  };
  const Case cases[] = {
      {"5.2.1.6", "5.2.1.6", 0},
      {"5.2.1.6", "5.2.1.7", -1},
      {"5.2.1.10", "5.2.1.9", 1},  // a character comparison gets this wrong
      {"5.2", "5.2.0.0", 0},
      {"05.02.1.6", "5.2.1.6", 0},
      {"5.2.0.1", "5.2", 1},
      {"6", "5.99.99.99", 1},
      {"0.1.0", "0.0.9", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
    const auto left = Version::parse(c.left);
    const auto right = Version::parse(c.right);
    ASSERT_TRUE(left && right);
    // The three-way result is folded to -1, 0 or 1 so that one table column can state it. The ==
    // check confirms that equality agrees with the order, e.g. 5.2 equals 5.2.0.0.
    const auto order = *left <=> *right;
    EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, c.order);
    EXPECT_EQ(*left == *right, c.order == 0);
  }
}

}  // namespace
}  // namespace orvicel
