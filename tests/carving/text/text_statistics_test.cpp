// The counts and shape tests that decide whether bytes are text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "carving/text/text_statistics.h"

namespace orvicel {
namespace {

using namespace std::string_literals;

// Views the string's bytes as unsigned without copying. Each call's string lives until the end of
// the full expression that uses the span.
std::span<const std::uint8_t> byteSpanOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(TextStatistics, CountEachControlOnceAndSpacesBeforeSlashTwice) {
  // The s suffix keeps the embedded \0 inside the string. Spaces sit after "a\0", after "=" and
  // after "x", which makes 3. The last two of them are directly followed by '/', so two count as
  // before a slash.
  const auto counts = countTextControlBytes(byteSpanOf("a\0 b\r\n\t= /x /"s));
  EXPECT_EQ(counts.zeros, 1u);
  EXPECT_EQ(counts.spaces, 3u);
  EXPECT_EQ(counts.carriageReturns, 1u);
  EXPECT_EQ(counts.lineFeeds, 1u);
  EXPECT_EQ(counts.tabs, 1u);
  EXPECT_EQ(counts.equalSigns, 1u);
  EXPECT_EQ(counts.spacesBeforeSlash, 2u);
  EXPECT_EQ(countTextControlBytes(byteSpanOf("x ")).spacesBeforeSlash, 0u) << "a space at the end has no byte after it";
}

TEST(TextStatistics, CountUtf16ControlsOverWholeUnitsOnly) {
  // These 11 bytes are five little-endian code units (space, CR, LF, tab, space) plus a lone 0x20.
  // The two spaces counted show that the odd final byte is ignored.
  const auto counts = countTextControlChars(byteSpanOf(" \0\r\0\n\0\t\0 \0\x20"s));
  EXPECT_EQ(counts.spaces, 2u);
  EXPECT_EQ(counts.carriageReturns, 1u);
  EXPECT_EQ(counts.lineFeeds, 1u);
  EXPECT_EQ(counts.tabs, 1u);
  // Read little-endian, 20 01 is the code unit 0x0120, not a space.
  EXPECT_EQ(countTextControlChars(byteSpanOf("\x20\x01"s)).spaces, 0u) << "0x0120 is no space";
}

TEST(TextStatistics, SkipWhitespaceStopsAtTextOrLimit) {
  // The four whitespace bytes are skipped and the scan stops at 'x'. The limit caps the count even
  // when more whitespace follows.
  EXPECT_EQ(skipWhitespace(byteSpanOf(" \t\r\nx"), 10), 4u);
  EXPECT_EQ(skipWhitespace(byteSpanOf("     "), 5), 5u);
  EXPECT_EQ(skipWhitespace(byteSpanOf("     "), 3), 3u);
  EXPECT_EQ(skipWhitespace(byteSpanOf("   "), 0), 0u);
}

TEST(TextStatistics, TrailingZerosAreCountedInTheFirst512BytesDownToByteOne) {
  std::string unit(1024, 'x');
  // Bytes 300 to 511 are zero, giving 212 trailing zeros. The 'x' bytes from 512 onward are
  // outside the first 512 bytes and do not end the run.
  unit.replace(300, 212, 212, '\0');
  EXPECT_EQ(trailingZeroCount(byteSpanOf(unit)), 212u);
  // An all-zero unit gives 511, not 512, because byte 0 is never counted.
  EXPECT_EQ(trailingZeroCount(byteSpanOf(std::string(512, '\0'))), 511u);
  EXPECT_EQ(trailingZeroCount(byteSpanOf(std::string(512, 'x'))), 0u);
  // Runs ending on either side of a word of eight, and units shorter than one.
  for (std::size_t zeros = 0; zeros <= 40; ++zeros) {
    // Each run of zeros ends at byte 511, covering lengths from 0 to 40.
    std::string tail(512, 'x');
    tail.replace(512 - zeros, zeros, zeros, '\0');
    EXPECT_EQ(trailingZeroCount(byteSpanOf(tail)), zeros);
  }
  // Short all-zero units also leave byte 0 uncounted, so the result is size - 1.
  for (std::size_t size = 1; size <= 12; ++size) {
    EXPECT_EQ(trailingZeroCount(byteSpanOf(std::string(size, '\0'))), size - 1);
  }
}

TEST(TextStatistics, AsciiTailLooksOnlyAtTheLastLine) {
  // The 0xE9 bytes come before the CR LF, so only "last line" is checked and it is ASCII.
  EXPECT_TRUE(isAsciiTail(byteSpanOf("\xE9t\xE9\r\nlast line")));
  EXPECT_FALSE(isAsciiTail(byteSpanOf("first\nlast \xE9t\xE9")));
  EXPECT_TRUE(isAsciiTail(byteSpanOf("no break at all")));
  EXPECT_TRUE(isAsciiTail(byteSpanOf("ends with a break\n")));
}

TEST(TextStatistics, Utf16AsciiAllowsTheByteOrderMarkOnly) {
  // FF FE is accepted at the start. The CR LF units and an 0xE9 unit each make the check fail.
  EXPECT_TRUE(isUtf16Ascii(byteSpanOf("\xFF\xFEH\0i\0"s)));
  EXPECT_FALSE(isUtf16Ascii(byteSpanOf("H\0\r\0\n\0"s)));
  EXPECT_FALSE(isUtf16Ascii(byteSpanOf("H\0\xE9\0"s)));
}

TEST(TextStatistics, PlausibleUtf8ToleratesFourWrongBytes) {
  // Valid two-, three- and four-byte sequences pass. Four stray continuation bytes are tolerated
  // but five are not. Five C3 leads each followed by ASCII are five wrong bytes and fail. A
  // sequence cut off at the very end still passes.
  EXPECT_TRUE(isPlausibleUtf8(byteSpanOf("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80")));
  EXPECT_TRUE(isPlausibleUtf8(byteSpanOf("\x80\x81\x82\x83 four stray bytes")));
  EXPECT_FALSE(isPlausibleUtf8(byteSpanOf("\x80\x81\x82\x83\x84 five stray bytes")));
  EXPECT_FALSE(isPlausibleUtf8(byteSpanOf("\xC3x\xC3y\xC3z\xC3w\xC3v broken pairs")));
  EXPECT_TRUE(isPlausibleUtf8(byteSpanOf("cut at the end \xE2\x82")));
}

}  // namespace
}  // namespace orvicel
