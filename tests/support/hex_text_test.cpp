// Bytes and numbers stored as text: hexadecimal byte strings and the octal
// numbers of archive headers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/hex_text.h"
#include "tests/support/written_text.h"

namespace orvicel {
namespace {

using test::writtenText;

TEST(HexText, BytesToHexWritesUpperCasePairs) {
  const std::array<std::uint8_t, 3> bytes{0x00, 0xAB, 0x7F};
  EXPECT_EQ(writtenText(16, [&](std::span<char16_t> out) { EXPECT_EQ(bytesToHex(bytes, out), 6u); }), u"00AB7F");
  EXPECT_EQ(writtenText(4, [&](std::span<char16_t> out) { EXPECT_EQ(bytesToHex(bytes, out), 6u); }), u"00A");
}

TEST(HexText, HexTextToBytesAcceptsOnlyWholePairsOfDigits) {
  struct Case {
    std::u16string text;
    std::optional<std::vector<std::uint8_t>> expected;
  };
  const std::vector<Case> cases{
      {u"00AB7f", std::vector<std::uint8_t>{0x00, 0xAB, 0x7F}},
      {u"a0", std::vector<std::uint8_t>{0xA0}},  // lower case is a digit too
      {u"", std::vector<std::uint8_t>{}},
      {std::u16string(u"0A\0zz", 5), std::vector<std::uint8_t>{0x0A}},  // a NUL where a pair begins ends the text
      {u"ABC", std::nullopt},                                            // half a byte
      {std::u16string(u"1\0", 2), std::nullopt},
      {u"0G", std::nullopt},
      {u" 1", std::nullopt},
      {u"0x10", std::nullopt},
      {u"01020304", std::nullopt},  // one byte more than the output holds
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 3> out{};
    const auto count = hexTextToBytes(c.text, out);
    ASSERT_EQ(count.has_value(), c.expected.has_value()) << std::string(c.text.begin(), c.text.end());
    if (count) {
      EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + *count), *c.expected);
    }
  }
}

TEST(HexText, ParseOctal64ReadsDigitsUpToTheFieldsEndOrNul) {
  const std::vector<std::pair<std::string, std::uint64_t>> cases{
      {std::string("0000644\0", 8), 0644},
      {"777", 511},
      {"", 0},
      {"12 ", 0},  // anything but a digit makes the field worthless
      {"8", 0},
      {std::string("12\0" "9", 4), 012},
      {"1777777777777777777777", UINT64_MAX},
      {"2000000000000000000000", 0},  // 2^64 does not fit
  };
  for (const auto& [field, expected] : cases) EXPECT_EQ(parseOctal64(field), expected) << field;
}

}  // namespace
}  // namespace orvicel
