/*
 * Checks the routines that copy between 8-bit text and UTF-16. These are narrow-to-wide copies
 * that stop at a delimiter chosen per routine, trimming of fixed-width byte fields, a bounded wide
 * copy that drops trailing spaces, the wide-to-narrow conversion, and the Windows-1250 tables
 * behind both directions. Each copy writes into a buffer of a given capacity through writtenText.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/text_copy.h"
#include "core/windows1250.h"
#include "tests/support/written_text.h"

namespace orvicel {
namespace {

using test::writtenText;

// One narrow-to-wide routine, its input, the buffer capacity in units and the text it must leave.
// routineName only labels failures.
struct NarrowCase {
  const char* routineName;
  std::size_t (*routine)(std::string_view, std::span<char16_t>);
  std::string source;
  std::size_t capacity;
  std::u16string expected;
};

TEST(TextCopy, EightBitToUtf16StopsWhereEachRoutineSays) {
  // The double-space rule keeps a single space inside the text but drops it at the end of what was
  // copied, whether the field or the buffer ended there. With AB, a space and a NUL, the NUL ends
  // the copy first and the space stays. narrowToWideUntilControl stops at a control byte, at a
  // byte of 0x80 or above, or at a double space, and also drops a trailing space, while 0x7F is
  // kept.
  const std::vector<NarrowCase> cases{
      {"narrowToWide", narrowToWide, std::string("abc\0def", 7), 16, u"abc"},
      {"narrowToWide", narrowToWide, "abcdef", 4, u"abc"},  // the terminator takes the last place
      {"narrowToWide", narrowToWide, "abc", 1, u""},
      {"narrowToWide", narrowToWide, "\x8A\xB3\xF5\x80 \x81", 16, u"Šłő€ \u0081"},
      {"narrowToWideUntilDot", narrowToWideUntilDot, "name.txt", 16, u"name"},
      {"narrowToWideUntilSlash", narrowToWideUntilSlash, "docProps/core.xml", 32, u"docProps"},
      {"narrowToWideUntilDoubleSpace", narrowToWideUntilDoubleSpace, "MODEL  X", 16, u"MODEL"},
      {"narrowToWideUntilDoubleSpace", narrowToWideUntilDoubleSpace, "A B C", 16, u"A B C"},
      {"narrowToWideUntilDoubleSpace", narrowToWideUntilDoubleSpace, "AB C", 4, u"AB"},  // space cut at the limit
      {"narrowToWideUntilDoubleSpace", narrowToWideUntilDoubleSpace, "AB ", 16, u"AB"},   // and at the field's end
      {"narrowToWideUntilDoubleSpace", narrowToWideUntilDoubleSpace, std::string("AB \0", 4), 16, u"AB "},
      {"narrowToWideUntilControl", narrowToWideUntilControl, "WD\x01XX", 16, u"WD"},
      {"narrowToWideUntilControl", narrowToWideUntilControl, "SN\x80\x41", 16, u"SN"},
      {"narrowToWideUntilControl", narrowToWideUntilControl, "A B  C", 16, u"A B"},
      {"narrowToWideUntilControl", narrowToWideUntilControl, "ST1000 ", 16, u"ST1000"},
      {"narrowToWideUntilControl", narrowToWideUntilControl, "~\x7F", 16, u"~\x7F"},
  };
  for (const NarrowCase& c : cases) {
    EXPECT_EQ(writtenText(c.capacity, [&](std::span<char16_t> out) { c.routine(c.source, out); }), c.expected)
        << c.routineName << " of \"" << c.source << "\" into " << c.capacity;
  }
}

// The byte version stops at the same places: a double space, a control byte and a trailing space.
// A high byte at the very start leaves nothing.
TEST(TextCopy, CopyTrimmedBytesTrimsEightBitFieldsLikeTheWideCopy) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"ST1000DM  003", "ST1000DM"}, {"SER\x01", "SER"}, {"AB ", "AB"}, {"\xC1\x42", ""}};
  for (const auto& [field, expected] : cases) {
    EXPECT_EQ(writtenText<char>(16, [&](std::span<char> out) { copyTrimmedBytes(field, out); }), expected);
  }
}

TEST(TextCopy, CopyWideDropTrailingSpaceNeverWritesMoreThanItsBuffer) {
  // The buffer's size counts the terminator: a text of max characters needs
  // max + 1, and a longer source is cut, not written past the end.
  EXPECT_EQ(writtenText(4, [](std::span<char16_t> out) { EXPECT_EQ(copyWideDropTrailingSpace(u"abcdefgh", out), 3u); }),
            u"abc");
  // Five units hold "abc " with the terminator, and the space cut off at the limit is then dropped
  // as trailing.
  EXPECT_EQ(writtenText(5, [](std::span<char16_t> out) { copyWideDropTrailingSpace(u"abc def", out); }), u"abc");
  EXPECT_EQ(writtenText(16, [](std::span<char16_t> out) { copyWideDropTrailingSpace(u"abc ", out); }), u"abc");
  // The NUL ends the copy before the space can be seen as trailing, so the space is kept, as in
  // the narrow double-space case.
  EXPECT_EQ(writtenText(16, [](std::span<char16_t> out) { copyWideDropTrailingSpace(std::u16string(u"ab \0c", 5), out); }),
            u"ab ");
  // A zero-capacity buffer only has to be accepted without a write.
  writtenText(0, [](std::span<char16_t> out) { copyWideDropTrailingSpace(u"abc", out); });
}

TEST(TextCopy, WideToNarrowWritesWindows1250AndQuestionMarksForTheRest) {
  // A character with no Windows-1250 byte, such as 中, becomes '?', and ASCII passes through
  // unchanged.
  const std::vector<std::pair<std::u16string, std::string>> cases{
      {u"Šłő€", "\x8A\xB3\xF5\x80"},
      {u"a中/b", "a?/b"},
      {u"\u0100x", "?x"},  // its low byte is NUL, which would end the name
      {u"\u015Cx", "?x"},  // its low byte is a backslash, which would split it
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(writtenText<char>(16, [&](std::span<char> out) { wideToNarrow(text, out); }), expected);
  }
}

// Each of the 256 bytes must survive a round trip. The ASCII half widens to the same value, and
// every byte narrows back from its unit, so no two bytes share a unit.
TEST(Windows1250, EveryByteWidensAndNarrowsBackToItself) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char16_t unit = widenWindows1250(static_cast<std::uint8_t>(byte));
    if (byte < 0x80) {
      EXPECT_EQ(unit, byte);
    }
    EXPECT_EQ(static_cast<std::uint8_t>(narrowWindows1250(unit)), byte) << byte;
  }
  // The round trip would hold for any one-to-one table, so these three spot checks pin actual
  // letters.
  EXPECT_EQ(widenWindows1250(0x8A), u'Š');
  EXPECT_EQ(widenWindows1250(0xA3), u'Ł');
  EXPECT_EQ(widenWindows1250(0xFF), u'˙');
}

}  // namespace
}  // namespace orvicel
