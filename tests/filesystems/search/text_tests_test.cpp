/*
 * Checks the byte and UTF-16 text classifiers against fixed tables of cases. isPlainText and
 * countTextBytes share one table of byte literals. countTextUnits is fed UTF-16 little-endian data
 * placed one byte in. Each row is traced by its index, so a failure names its case.
 */
#include "filesystems/search/text_tests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/filesystems/search/search_test_bytes.h"

namespace orvicel {
namespace {

using namespace std::string_view_literals;
using test::bytesOf;
using test::utf16le;

struct ByteTextCase {
  std::string_view buffer;
  bool plain;           // isPlainText
  std::uint32_t count;  // countTextBytes
};

// The two byte routines differ only on 0x80 to 0xA0: those bytes keep a buffer plain but end a
// count, so "ab\xA0" is plain with count 2. Any byte below 0x20 other than tab, CR and LF ends
// both.
TEST(TextTests, ByteTextStopsAtControlCodesAndCountingAlsoAtHighControls) {
  const ByteTextCase cases[] = {
      {"ab\r\n", true, 4},
      {"a\tb", true, 3},
      {"", true, 0},
      {"ab\x07", false, 2},
      {"\0abc"sv, false, 0},
      {"ab\0cd"sv, false, 2},
      {"\x1F", false, 0},
      {"x\x7F", true, 2},
      {"\x80", true, 0},      // 0x80..0xA0 are plain text but end a count
      {"ab\xA0", true, 2},
      {"\xA1\xFF\xE8", true, 3},
      {"\x9F\x07", false, 0},
  };
  for (const ByteTextCase& c : cases) {
    // &c - cases is the row's index, printed with any failure in that row.
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    const std::vector<std::uint8_t> buffer = bytesOf(c.buffer);
    const auto size = static_cast<std::uint32_t>(buffer.size());
    EXPECT_EQ(isPlainText(buffer.data(), size), c.plain);
    EXPECT_EQ(countTextBytes(buffer.data(), size), c.count);
  }
  // A null pointer with size zero is expected to be plain text with a count of zero.
  EXPECT_TRUE(isPlainText(nullptr, 0));
  EXPECT_EQ(countTextBytes(nullptr, 0), 0u);
}

TEST(TextTests, AllHighBytesArePlainText) {
  std::vector<std::uint8_t> high;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    high.push_back(static_cast<std::uint8_t>(byte));
  }
  EXPECT_TRUE(isPlainText(high.data(), static_cast<std::uint32_t>(high.size())));
}

// Units are judged by their whole 16-bit value, so 0x0100 counts as text though its low byte is
// below 0x20, and 0x001F after 'x' gives 1.
TEST(TextTests, CountsUtf16UnitsByTheirWholeValue) {
  struct Case {
    std::u16string_view text;
    std::uint32_t count;
  };
  const Case cases[] = {
      {u"ab\r\n", 4},
      {u"", 0},
      {u"ab\u0007c", 2},
      {u"\u0100\u1F00\u2000", 3},  // low bytes below 0x20, units well above
      {u"x\u001F", 1},
      {u"\u0080\u00A0\uFFFF", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // Stored one byte in, to read units at an odd address as disk data has them.
    std::vector<std::uint8_t> buffer = utf16le(c.text);
    buffer.insert(buffer.begin(), 'x');
    // The size argument is in units, c.text.size(), not the byte length, which is twice that.
    EXPECT_EQ(countTextUnits(buffer.data() + 1, static_cast<std::uint32_t>(c.text.size())), c.count);
  }
}

}  // namespace
}  // namespace orvicel
