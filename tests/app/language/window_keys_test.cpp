/*
 * Checks the key strings under which a window's caption, control values, controls, tooltips and
 * menu items are looked up, and how textLine finds the n-th line that holds text and writes it
 * into a caller's buffer.
 */
#include "app/language/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/language/text_lines.h"
#include "tests/support/written_text.h"

namespace orvicel {
namespace {

using test::writtenText;

TEST(WindowKeys, NameCaptionControlsTooltipsAndMenuItems) {
  EXPECT_EQ(captionKey, u"#C");
  EXPECT_EQ(controlValueKey(21), u"#V21");
  EXPECT_EQ(controlKey(1113), u"#1113");
  EXPECT_EQ(tooltipKey(11), u"##11");
  EXPECT_EQ(controlKey(-1), u"#-1");
  EXPECT_EQ(menuItemKey(menuKeyPrefix, 2), u"M#2");
  // Menu keys nest: an item key can itself serve as the prefix, so "M#2" becomes "M#2#3".
  EXPECT_EQ(menuItemKey(menuItemKey(menuKeyPrefix, 2), 3), u"M#2#3");
}

TEST(TextLines, CountOnlyLinesThatHoldText) {
  // Empty lines, whether ended by "\r\n" or by a lone "\n", are skipped, and a lone "\r" also ends
  // a line, so only three lines hold text.
  const std::u16string_view intro = u"\r\nWarning\r\n\r\n\nSecond line\rThird";
  struct Case {
    std::size_t index;
    bool found;
    std::u16string_view line;
  };
  for (const Case& c : {Case{0, true, u"Warning"}, Case{1, true, u"Second line"}, Case{2, true, u"Third"},
                        Case{3, false, u""}}) {
    bool found = false;
    EXPECT_EQ(writtenText(32, [&](std::span<char16_t> out) { found = textLine(intro, c.index, out); }), c.line);
    EXPECT_EQ(found, c.found);
  }
  // A buffer of four units keeps only three characters of "Second line".
  EXPECT_EQ(writtenText(4, [&](std::span<char16_t> out) { textLine(intro, 1, out); }), u"Sec");
  EXPECT_FALSE(textLine(u"", 0, std::span<char16_t>()));
}

}  // namespace
}  // namespace orvicel
