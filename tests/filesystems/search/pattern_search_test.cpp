/*
 * Checks the byte and UTF-16 pattern searches: case-folding and exact forms, their rules on where
 * a match may end, empty and null inputs, and matches at every start of buffers long enough to use
 * the wide steps. Thin wrappers pass vectors and views as pointer and 32-bit length pairs; -1
 * means no match.
 */
#include "filesystems/search/pattern_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/filesystems/search/search_test_bytes.h"

namespace orvicel {
namespace {

using namespace std::string_view_literals;
using test::bytesOf;
using test::placed;
using test::utf16le;

std::int64_t findNoCaseIn(const std::vector<std::uint8_t>& buffer, std::string_view pattern) {
  const std::vector<std::uint8_t> bytes = bytesOf(pattern);
  return findNoCase(buffer.data(), static_cast<std::uint32_t>(buffer.size()), bytes.data(),
                    static_cast<std::uint32_t>(bytes.size()));
}

std::int64_t searchBytesIn(const std::vector<std::uint8_t>& buffer, std::string_view pattern) {
  const std::vector<std::uint8_t> bytes = bytesOf(pattern);
  return searchBytes(buffer.data(), static_cast<std::uint32_t>(buffer.size()), bytes.data(),
                     static_cast<std::uint32_t>(bytes.size()));
}

std::int64_t findNoCaseWIn(const std::vector<std::uint8_t>& buffer, std::u16string_view pattern) {
  return findNoCaseW(buffer.data(), static_cast<std::uint32_t>(buffer.size()), pattern.data(),
                     static_cast<std::uint32_t>(pattern.size()));
}

std::int64_t searchBytesWIn(const std::vector<std::uint8_t>& buffer, std::u16string_view pattern) {
  return searchBytesW(buffer.data(), static_cast<std::uint32_t>(buffer.size()), pattern.data(),
                      static_cast<std::uint32_t>(pattern.size()));
}

// Expected results for each function on the same buffer and pattern; -1 is no match.
struct ByteSearchCase {
  std::string_view buffer;
  std::string_view pattern;
  std::int64_t noCase;  // findNoCase
  std::int64_t exact;   // searchBytes
};

TEST(PatternSearch, ByteSearchesFollowTheirEndRules) {
  const ByteSearchCase cases[] = {
      {"xxABc", "abc", 2, -1},
      {"xxAB", "abc", -1, -1},
      {"xab", "ab", 1, -1},  // searchBytes wants a byte after the match
      {"xabz", "ab", 1, 1},
      {"abc", "abc", 0, -1},  // a pattern as long as the buffer
      {"abcd", "abc", 0, 0},
      {"ab", "abc", -1, -1},
      {"", "a", -1, -1},
      {"aab!", "ab", 1, 1},        // a failed start right before the match
      {"ABab!", "ab", 0, 2},
      {"x\0\0ab\0"sv, "ab", 3, 3},  // zero bytes are data, not an end
      {"xa\0b\0"sv, "A\0B"sv, 1, -1},
      {"[1]{1}", "{1}", 3, -1},
      {"\x01\x02\x03\x04", "\x03", 2, 2},
      {"xx\xC8\xA3y", "\xE8\xB3", 2, -1},  // ČŁ found for čł
      {"xx\xE8\xB3y", "\xC8\xA3", 2, -1},
      {"\xB5", "\xB5", 0, -1},  // micro sign has no windows-1250 upper case
  };
  for (const ByteSearchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "buffer '" << c.buffer << "' pattern '" << c.pattern << "'");
    const std::vector<std::uint8_t> buffer = bytesOf(c.buffer);
    EXPECT_EQ(findNoCaseIn(buffer, c.pattern), c.noCase);
    EXPECT_EQ(searchBytesIn(buffer, c.pattern), c.exact);
  }
}

// An empty pattern, or a null buffer of length 0, finds nothing in each of the four searches.
TEST(PatternSearch, EmptyPatternOrBufferFindsNothing) {
  const std::uint8_t byte = 'a';
  const char16_t unit = u'a';
  EXPECT_EQ(findNoCase(&byte, 1, &byte, 0), -1);
  EXPECT_EQ(searchBytes(&byte, 1, &byte, 0), -1);
  EXPECT_EQ(findNoCaseW(&byte, 1, &unit, 0), -1);
  EXPECT_EQ(searchBytesW(&byte, 1, &unit, 0), -1);
  EXPECT_EQ(findNoCase(nullptr, 0, &byte, 1), -1);
  EXPECT_EQ(searchBytes(nullptr, 0, &byte, 1), -1);
  EXPECT_EQ(findNoCaseW(nullptr, 0, &unit, 1), -1);
  EXPECT_EQ(searchBytesW(nullptr, 0, &unit, 1), -1);
}

// Long buffers go through the 16-byte steps, their ends through the byte loop:
// a match must be found at every start, and only where its end rule allows.
TEST(PatternSearch, ByteSearchesFindAMatchAtEveryStartOfALongBuffer) {
  const std::string pattern = "Needle";
  const std::vector<std::uint8_t> upper = bytesOf("NEEDLE");
  const std::size_t size = 80;
  for (std::size_t start = 0; start + upper.size() <= size; ++start) {
    SCOPED_TRACE(start);
    // Upper-case NEEDLE in 'e' filler: findNoCase finds it at every start, but searchBytes never
    // does.
    const std::vector<std::uint8_t> folded = placed(size, 'e', start, upper);
    EXPECT_EQ(findNoCaseIn(folded, pattern), static_cast<std::int64_t>(start));
    EXPECT_EQ(searchBytesIn(folded, pattern), -1);
    const std::vector<std::uint8_t> exact = placed(size, 'e', start, bytesOf(pattern));
    // searchBytes needs a byte after the match: start + 6 < 80 holds up to start 73, and from 74
    // the match ends on the last byte.
    const bool followed = start + pattern.size() < size;
    EXPECT_EQ(searchBytesIn(exact, pattern), followed ? static_cast<std::int64_t>(start) : -1);
  }
}

TEST(PatternSearch, Utf16FindsTextAtOddAndEvenOffsetsAndReportsOffsetPlusOne) {
  const std::vector<std::uint8_t> buffer = placed(16, ' ', 1, utf16le(u"Hello"));
  // UTF-16 text placed at the odd offset 1 is reported as 2, and at the even offset 4 as 5: the
  // offset plus one.
  EXPECT_EQ(findNoCaseWIn(buffer, u"hELLO"), 2);
  EXPECT_EQ(searchBytesWIn(buffer, u"Hello"), 2);
  EXPECT_EQ(searchBytesWIn(buffer, u"hello"), -1);

  const std::vector<std::uint8_t> even = placed(16, ' ', 4, utf16le(u"Hello"));
  EXPECT_EQ(findNoCaseWIn(even, u"HELLO"), 5);
  EXPECT_EQ(searchBytesWIn(even, u"Hello"), 5);
}

struct UnitCase {
  std::vector<std::uint8_t> buffer;
  std::u16string_view pattern;
  std::int64_t noCase;  // findNoCaseW
  std::int64_t exact;   // searchBytesW
};

TEST(PatternSearch, Utf16SearchesFollowTheirEndRules) {
  const UnitCase cases[] = {
      {utf16le(u"ab"), u"ab", -1, -1},  // the match would end on the last byte
      {bytesOf("a\0b\0!"sv), u"ab", 1, 1},
      {bytesOf("!a\0b\0"sv), u"ab", -1, -1},
      {bytesOf("!a\0b\0!"sv), u"AB", 2, -1},
      {bytesOf("a"), u"a", -1, -1},
      {bytesOf("a\0"sv), u"a", -1, -1},
      {bytesOf("a\0!"sv), u"a", 1, 1},
      {utf16le(u"\u010D\u0142x"), u"\u010C\u0141", 1, -1},  // čł found for ČŁ
      {utf16le(u"\u0436\u0443\u043A!"), u"\u0416\u0423\u041A", 1, -1},
      {utf16le(u"\u0178!"), u"\u00FF", 1, -1},  // Ÿ for ÿ: both bytes differ
      // The low byte of ÿ and the high byte of Ÿ are not a case form of ÿ.
      {bytesOf("\xFF\x01!"), u"\u00FF", -1, -1},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(findNoCaseWIn(c.buffer, c.pattern), c.noCase);
    EXPECT_EQ(searchBytesWIn(c.buffer, c.pattern), c.exact);
  }
}

TEST(PatternSearch, Utf16SearchesFindAMatchAtEveryStartOfALongBuffer) {
  const std::u16string_view pattern = u"Wörd";
  const std::size_t size = 80;
  for (std::size_t start = 0; start + 8 <= size; ++start) {
    SCOPED_TRACE(start);
    // "WÖRD" is 8 bytes, and a match counts only when a byte follows it, so start + 8 must not
    // exceed 79; the result is start + 1.
    const bool fits = start + 8 <= size - 1;
    const std::int64_t expected = fits ? static_cast<std::int64_t>(start) + 1 : -1;
    const std::vector<std::uint8_t> buffer = placed(size, 0, start, utf16le(u"WÖRD"));
    EXPECT_EQ(findNoCaseWIn(buffer, pattern), expected);
    EXPECT_EQ(searchBytesWIn(buffer, u"WÖRD"), expected);
    // An exact search for the lower-case ö finds nothing, since the buffer holds Ö.
    EXPECT_EQ(searchBytesWIn(buffer, pattern), -1);
  }
}

}  // namespace
}  // namespace orvicel
