/*
 * Tests formatText, a printf-like formatter that writes UTF-16 text from a list of typed
 * arguments, and conversionsMatch, which decides whether a translated format takes the same
 * arguments as the built-in one. The helper formatted runs formatText into a buffer of a chosen
 * capacity and returns what was written. The tests cover the supported conversions and flags, and
 * conversions left as literal text when their argument is missing or of another type. They also
 * cover cutting the output to the buffer and matching translated formats against built-in ones.
 */
#include "app/language/format_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/written_text.h"

namespace orvicel {
namespace {

using test::writtenText;

// The default capacity of 128 units is well above every expected output here, so only the cutting
// test sees truncation.
std::u16string formatted(std::u16string_view format, std::initializer_list<FormatArgument> arguments,
                         std::size_t capacity = 128) {
  return writtenText(capacity, [&](std::span<char16_t> out) { formatText(out, format, arguments); });
}

TEST(FormatText, FillsConversionsLikePrintf) {
  EXPECT_EQ(formatted(u"Skipping data from sector %I64d to sector %I64d ", {std::int64_t{5}, std::int64_t{-9000000000}}),
            u"Skipping data from sector 5 to sector -9000000000 ");
  EXPECT_EQ(formatted(u"%s %.2u:%.2u:%.2u", {u"Time elapsed:", 1u, 2u, 34u}), u"Time elapsed: 01:02:34");
  EXPECT_EQ(formatted(u"#%.6X", {0x13920Du}), u"#13920D");
  // With -5 and "%0.10i", the precision of 10 pads the digits to ten places after the sign, giving
  // -0000000005. The 0 flag adds nothing because a precision is given. With -7 and "%04d", the
  // zero padding goes after the sign: -007.
  EXPECT_EQ(formatted(u"%0.10i|%-4d|%4d|%04d|%+d|% d", {-5, 7, 7, -7, 3, 3}),
            u"-0000000005|7   |   7|-007|+3| 3");
  EXPECT_EQ(formatted(u"%x %#x %#X %llu", {255u, 255u, 0u, std::uint64_t{18446744073709551615u}}),
            u"ff 0xff 0 18446744073709551615");
  // An unsigned 0xFFFFFFFF read by %d gives -1, and an int -1 read by %u gives 4294967295. So a
  // 32-bit argument of either signedness fits a 32-bit conversion, unlike the 64-bit case below.
  EXPECT_EQ(formatted(u"%d %u", {std::uint32_t{0xFFFFFFFF}, -1}), u"-1 4294967295");
  EXPECT_EQ(formatted(u"[%5s][%-5s][%.2s][%c]", {u"ab", u"ab", u"abcdef", u'Z'}), u"[   ab][ab   ][ab][Z]");
  // The double nearest 2.675 is slightly below it, so %.2f rounds it to 2.67, not 2.68.
  EXPECT_EQ(formatted(u"%.2f %f 100%%", {2.675, 1.5}), u"2.67 1.500000 100%");
}

TEST(FormatText, NeverReadsAnArgumentThatIsNotThere) {
  // Once the arguments run out, each later conversion stays in the output as written.
  EXPECT_EQ(formatted(u"%s and %s", {u"one"}), u"one and %s");
  EXPECT_EQ(formatted(u"%d", {u"text"}), u"%d");
  EXPECT_EQ(formatted(u"%I64d", {5}), u"%I64d") << "a 32-bit argument is not a 64-bit one";
  // %n, %p, a * width and a lone % at the end are never filled, even though arguments are
  // available.
  EXPECT_EQ(formatted(u"%n %p %*d 50%", {1, 2}), u"%n %p %*d 50%");
  // A width this large is not applied, and the whole conversion stays as text.
  EXPECT_EQ(formatted(u"%999999d", {1}), u"%999999d");
}

TEST(FormatText, CutsToItsBufferAndReportsTheWholeLength) {
  std::size_t length = 0;
  // A buffer of 6 holds five units plus the terminator, so "abcd-" is written. The returned 10 is
  // the length of the full "abcd-12345".
  EXPECT_EQ(writtenText(6, [&](std::span<char16_t> out) { length = formatText(out, u"%s-%d", {u"abcd", 12345}); }),
            u"abcd-");
  EXPECT_EQ(length, 10u);
}

TEST(FormatText, ALanguageTextMayReplaceAFormatOnlyWithTheSameArguments) {
  struct Case {
    std::u16string_view translated;
    std::u16string_view builtIn;
    bool matches;
  };
  // A translation matches when it has the same conversions, in the same order, for the same
  // argument types. %lld and %I64u pass for %I64d, and %% counts as no conversion. Fewer
  // conversions, a 32-bit or %s in place of a 64-bit one, %n, or a stray % fail. Two texts with no
  // conversions match.
  const Case cases[] = {
      {u"Daten von Sektor %I64d bis Sektor %I64d ueberspringen", u"Skipping data from sector %I64d to sector %I64d ", true},
      {u"Sektor %lld bis %I64u", u"Skipping data from sector %I64d to sector %I64d ", true},
      {u"Sektor %I64d", u"Skipping data from sector %I64d to sector %I64d ", false},
      {u"Sektor %d bis %d", u"Skipping data from sector %I64d to sector %I64d ", false},
      {u"Sektor %s bis %I64d", u"Skipping data from sector %I64d to sector %I64d ", false},
      {u"%s - %s", u"%s (%s)", true},
      {u"100%% %s", u"%s", true},
      {u"%s %n", u"%s", false},
      {u"%s 50%", u"%s", false},
      {u"plain", u"plain too", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conversionsMatch(c.translated, c.builtIn), c.matches)
        << std::string(c.translated.begin(), c.translated.end());
  }
}

}  // namespace
}  // namespace orvicel
