#include "tests/driver/taken_names.h"

#include <gtest/gtest.h>

#include <string>

namespace orvicel::test {
namespace {

std::u16string numberedName(int n) {
  const std::string text = std::to_string(n) + ".mp3";
  return {text.begin(), text.end()};
}

// Enough names to make the table grow several times: every name is taken
// once, and once only, across the moves into larger tables.
TEST(TakenNames, EachNameIsTakenOnceAcrossGrowth) {
  TakenNames names;
  constexpr int count = 50'000;
  for (int n = 0; n < count; ++n) ASSERT_TRUE(names.take(numberedName(n))) << n;
  for (int n = 0; n < count; ++n) ASSERT_FALSE(names.take(numberedName(n))) << n;
  EXPECT_EQ(names.size(), static_cast<std::size_t>(count));
}

TEST(TakenNames, NamesDifferingOnlyInCaseLengthOrWidthAreDistinct) {
  TakenNames names;
  for (const std::u16string_view name : {u"", u"a", u"A", u"a ", u"a\u0100", u"2~a"}) {
    EXPECT_TRUE(names.take(name)) << std::string(name.begin(), name.end());
  }
  EXPECT_FALSE(names.take(u""));
  EXPECT_FALSE(names.take(u"a"));
  EXPECT_FALSE(names.take(u"2~a"));
}

// The table keeps its own copy: a caller's buffer may change after a take.
TEST(TakenNames, KeepsItsOwnCopyOfEachName) {
  TakenNames names;
  std::u16string name = u"song.mp3";
  ASSERT_TRUE(names.take(name));
  name[0] = u'S';
  EXPECT_TRUE(names.take(name));
  EXPECT_FALSE(names.take(u"song.mp3"));
}

}  // namespace
}  // namespace orvicel::test
