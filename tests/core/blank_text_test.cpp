/*
 * Checks trimmed, which strips blanks at both ends, and trimmedFront, which strips only the front,
 * on UTF-16 and 8-bit text, with the caller's predicate deciding what counts as blank. Characters
 * the predicate rejects stay at either end. Blanks inside the text stay, and all-blank or empty
 * text trims to empty.
 */
#include "core/blank_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace orvicel {
namespace {

TEST(BlankText, TrimsTheBlanksEachReaderNames) {
  struct Case {
    std::u16string_view text;
    bool (*isBlank)(char16_t);
    std::u16string_view trimmedText;
    std::u16string_view frontTrimmed;
  };
  const Case cases[] = {
      {u" \tC:\\Out \t", isSpaceOrTab, u"C:\\Out", u"C:\\Out \t"},
      {u"\r\nkey\r\n", isSpaceOrTab, u"\r\nkey\r\n", u"\r\nkey\r\n"},  // a typed field keeps line breaks
      {u"\r\n key = 1\x1A", isProfileBlank, u"key = 1", u"key = 1\x1A"},
      {u"a b", isProfileBlank, u"a b", u"a b"},  // blanks inside stay
      {u" \t ", isSpaceOrTab, u"", u""},
      {u"", isProfileBlank, u"", u""},
  };
  // Each case is checked with both functions, so the two agree on what the predicate calls blank.
  for (const Case& c : cases) {
    EXPECT_EQ(trimmed(c.text, c.isBlank), c.trimmedText);
    EXPECT_EQ(trimmedFront(c.text, c.isBlank), c.frontTrimmed);
  }
}

TEST(BlankText, TrimsEightBitTextWithAnyPredicate) {
  EXPECT_EQ(trimmed(std::string_view("  Canon  "), [](char c) { return c == ' '; }), "Canon");
}

}  // namespace
}  // namespace orvicel
