/*
 * Checks the bounded text writer and the number formatters built on it. These cover decimal,
 * hexadecimal and fixed-point forms compared with their printf equivalents, byte sizes with a
 * chosen unit, and digits grouped in thousands with spaces. Each case writes through writtenText
 * into a buffer of a given size and compares the text left there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/text_writer.h"
#include "tests/support/written_text.h"

namespace orvicel {
namespace {

using test::writtenText;

TEST(TextWriter, KeepsToItsBufferAndCountsWhatDidNotFit) {
  std::size_t length = 0;
  const std::u16string text = writtenText(5, [&](std::span<char16_t> out) {
    TextWriter writer(out);
    writer.append(u"abcdefgh");
    // length() reports the full length of what was appended, 8 here, even though the 5-unit buffer
    // keeps only the first 4 characters.
    length = writer.length();
  });
  EXPECT_EQ(text, u"abcd");
  EXPECT_EQ(length, 8u);
  // Appending into a zero-size buffer only has to complete; nothing is expected of its result.
  writtenText(0, [](std::span<char16_t> out) { TextWriter(out).append(u"abc"); });
}

TEST(NumberText, DecimalHexAndFixedMatchTheirPrintfForms) {
  struct Case {
    std::u16string expected;
    // Each case is a captureless lambda, converted to a plain function pointer, that appends one
    // formatted number.
    void (*append)(TextWriter&);
  };
  // The third argument is a minimum digit count for appendDecimal and appendHex, and a number of
  // decimals for appendFixed. A number with more digits keeps them all, as 1234 with 3 shows.
  // INT64_MIN and UINT64_MAX test the ends of each type.
  const std::vector<Case> cases{
      {u"0", [](TextWriter& w) { appendDecimal(w, 0); }},
      {u"007", [](TextWriter& w) { appendDecimal(w, 7, 3); }},                       // "%.3u"
      {u"1234", [](TextWriter& w) { appendDecimal(w, 1234, 3); }},                   // more digits than asked
      {u"-0000000005", [](TextWriter& w) { appendDecimal(w, -5, 10); }},             // "%0.10i"
      {u"-9223372036854775808", [](TextWriter& w) { appendDecimal(w, INT64_MIN); }},
      {u"0001E240", [](TextWriter& w) { appendHex(w, 0x1E240, 8); }},                // "%0.8X"
      {u"FFFFFFFFFFFFFFFF", [](TextWriter& w) { appendHex(w, UINT64_MAX); }},
      {u"1.50", [](TextWriter& w) { appendFixed(w, 1.5, 2); }},                      // "%0.2f"
      {u"0.12", [](TextWriter& w) { appendFixed(w, 0.125, 2); }},                    // an exact tie rounds to even
      {u"2.67", [](TextWriter& w) { appendFixed(w, 2.675, 2); }},                    // stored just below 2.675
      {u"1023", [](TextWriter& w) { appendFixed(w, 1023.0, 0); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writtenText(64, [&](std::span<char16_t> out) {
                TextWriter writer(out);
                c.append(writer);
              }),
              c.expected);
  }
}

TEST(NumberText, FormatByteSizeChoosesTheUnitAndDropsZeroDecimals) {
  // The unit steps up by 1024. 1100 / 1024 = 1.074 gives 1.07 KB, 1536 / 1024 = 1.5 gives 1.50 KB,
  // and a whole quotient such as 2097152 / 1048576 = 2 drops its decimals. TB is the largest unit,
  // so 5 × 1024 TB is written as 5120 TB.
  const std::vector<std::pair<double, std::u16string>> cases{
      {0, u"0 B"},
      {1023, u"1023 B"},
      {1024, u"1 KB"},
      {1100, u"1.07 KB"},
      {1536, u"1.50 KB"},
      {1048575, u"1024 KB"},  // 1023.999 KB rounds up, and stays in KB
      {2097152, u"2 MB"},
      {1610612736, u"1.50 GB"},
      {1099511627776.0, u"1 TB"},
      {5.0 * 1099511627776.0 * 1024, u"5120 TB"},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(writtenText(32, [&](std::span<char16_t> out) { formatByteSize(bytes, out); }), expected) << bytes;
  }
}

TEST(NumberText, GroupThousandsSpacesGroupsFromTheRight) {
  // Grouping counts from the right end of the digit string, so 1234567 becomes 1 234 567. Three
  // digits or fewer, including none, are left as they are.
  const std::vector<std::pair<std::u16string, std::u16string>> cases{
      {u"", u""}, {u"123", u"123"}, {u"1234", u"1 234"}, {u"123456", u"123 456"}, {u"1234567", u"1 234 567"}};
  for (const auto& [digits, expected] : cases) {
    EXPECT_EQ(writtenText(32, [&](std::span<char16_t> out) { groupThousands(digits, out); }), expected);
  }
}

TEST(NumberText, GroupedDecimalWritesTheWholeUnsignedRange) {
  const std::vector<std::pair<std::uint64_t, std::u16string>> cases{
      {0, u"0"}, {999, u"999"}, {1000, u"1 000"}, {18446744073709551615ULL, u"18 446 744 073 709 551 615"}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(writtenText(32, [&](std::span<char16_t> out) {
                TextWriter writer(out);
                appendGroupedDecimal(writer, value);
              }),
              expected);
  }
}

}  // namespace
}  // namespace orvicel
