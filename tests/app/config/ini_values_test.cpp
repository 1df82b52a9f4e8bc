/*
 * Tests the typed readers and writers over an IniDocument: pairs, integers, hexadecimals, colours,
 * booleans and escaped text. Each reader writes its destination only when the value parses, so a
 * preset destination shows whether a case was rejected. withValue builds a one-key "[S] K="
 * document for each case. The writers are checked by looking their value up again.
 */
#include "app/config/ini_values.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/written_text.h"

namespace orvicel {
namespace {

using test::writtenText;

IniDocument withValue(std::u16string_view value) {
  std::u16string text = u"[S]\r\nK=";
  text += value;
  text += u"\r\n";
  return IniDocument(text);
}

std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

TEST(IniValues, PairReadsTwoWholeNumbersEachOnItsOwn) {
  struct Case {
    std::u16string_view text;
    IniPair expected;
  };
  // Both parts of the preset are negative, so a part left unparsed is told apart from one that
  // parsed.
  const IniPair preset{-7, -9};
  // Each part is read on its own with base prefixes, so "010" is octal 8 and "0x10" is 16. A
  // missing or invalid part keeps its preset. A part beyond 32 bits is rejected alone while the
  // other part is still taken.
  const Case cases[] = {
      {u"12,34", {12, 34}},
      {u" 1 ,\t0x10 ", {1, 16}},
      {u"010,-5", {8, -5}},
      {u"123456,7890123", {123456, 7890123}},  // more than four characters each
      {u"1 2 3,4", {123, 4}},                  // blanks inside a part are dropped
      {u"7", {7, -9}},
      {u",9", {-7, 9}},
      {u"x,y", preset},
      {u"99999999999,3", {-7, 3}},  // too large for 32 bits
  };
  for (const Case& c : cases) {
    IniPair pair = preset;
    readIniPair(withValue(c.text), u"S", u"K", pair);
    EXPECT_EQ(pair.first, c.expected.first) << narrow(c.text);
    EXPECT_EQ(pair.second, c.expected.second) << narrow(c.text);
  }
  IniDocument ini;
  writeIniPair(ini, u"S", u"K", {-3, 40});
  EXPECT_EQ(ini.value(u"S", u"K"), u"-3,40");
}

TEST(IniValues, IntegerAndHexadecimalReadLikeScanf) {
  struct Case {
    std::u16string_view text;
    std::int32_t integer;
    std::uint32_t hex;
  };
  constexpr std::int32_t unchanged = 555;
  constexpr std::uint32_t hexUnchanged = 0xABCD;
  // The integer reader takes a sign and a base prefix, so "017" is 15, and "1f" stops at 'f',
  // giving 1. The hex reader always uses base 16, so "017" is 0x17, and it refuses a sign: "-12"
  // keeps its preset. Anything past 32 bits is refused, such as "2147483648" for the integer or
  // the nine hex digits of "100000000". "0xFFFFFFFF" is taken as the bit pattern -1.
  const Case cases[] = {
      {u"-12", -12, hexUnchanged},
      {u"+12", 12, hexUnchanged},
      {u"0x1F", 31, 0x1F},
      {u"1f", 1, 0x1F},
      {u"017", 15, 0x17},
      {u"  42 rest", 42, 0x42},
      {u"2147483647", 2147483647, hexUnchanged},
      {u"2147483648", unchanged, hexUnchanged},
      {u"-2147483648", INT32_MIN, hexUnchanged},
      {u"0xFFFFFFFF", -1, 0xFFFFFFFF},
      {u"100000000", 100000000, hexUnchanged},
      {u"0x100000000", unchanged, hexUnchanged},
      {u"abc", unchanged, 0xABC},
      {u"-", unchanged, hexUnchanged},
  };
  for (const Case& c : cases) {
    std::int32_t integer = unchanged;
    std::uint32_t hex = hexUnchanged;
    readIniInteger(withValue(c.text), u"S", u"K", integer);
    readIniHex(withValue(c.text), u"S", u"K", hex);
    EXPECT_EQ(integer, c.integer) << narrow(c.text);
    EXPECT_EQ(hex, c.hex) << narrow(c.text);
  }
  IniDocument ini;
  // The writer prints signed decimal, including the lowest 32-bit value.
  writeIniInteger(ini, u"S", u"K", INT32_MIN);
  EXPECT_EQ(ini.value(u"S", u"K"), u"-2147483648");
}

TEST(IniValues, ColoursAreRgbTextAndBgrValues) {
  struct Case {
    std::u16string_view text;
    ColorRef colour;
  };
  constexpr ColorRef preset = 0x123456;
  // Text is RRGGBB after any number of leading '#', while the stored value has red in its low
  // byte: "#13920D" gives 0x0D9213. Only the low 24 bits are kept, so "#1FF0000" is red. A bad
  // digit or no digits keep the preset.
  const Case cases[] = {
      {u"#00ff00", 0x0000FF00},
      {u"##FF0000", 0x000000FF},
      {u"#0000FF", 0x00FF0000},
      {u"#13920D", 0x000D9213},
      {u"FF0000", 0x000000FF},
      {u"#1FF0000", 0x000000FF},  // beyond 24 bits: the top byte is no colour
      {u"#GG0000", preset},
      {u"#", preset},
  };
  for (const Case& c : cases) {
    ColorRef colour = preset;
    readIniColour(withValue(c.text), u"S", u"K", colour);
    EXPECT_EQ(colour, c.colour) << narrow(c.text);
  }
  IniDocument ini;
  // Writing turns the value back round: 0x0000000A, red 10, prints as "#0A0000".
  writeIniColour(ini, u"S", u"RED", 0x000000FF);
  writeIniColour(ini, u"S", u"BLUE", 0x00FF0000);
  writeIniColour(ini, u"S", u"DARK", 0x0000000A);
  EXPECT_EQ(ini.value(u"S", u"RED"), u"#FF0000");
  EXPECT_EQ(ini.value(u"S", u"BLUE"), u"#0000FF");
  EXPECT_EQ(ini.value(u"S", u"DARK"), u"#0A0000");
}

TEST(IniValues, BooleanIsTrueOnlyForTrueInItsFirstFourCharacters) {
  struct Case {
    std::u16string_view text;
    bool value;
  };
  // Only the first four characters are compared, without case, so "TrueX" is true and "TRU", "1"
  // or "yes" are false. Both presets are tried so each result is seen to be written, not left
  // over.
  for (const Case& c : {Case{u"TRUE", true}, Case{u"true", true}, Case{u"TrueX", true}, Case{u"TRU", false},
                        Case{u"1", false}, Case{u"FALSE", false}, Case{u"yes", false}}) {
    for (const bool preset : {false, true}) {
      bool value = preset;
      readIniBoolean(withValue(c.text), u"S", u"K", value);
      EXPECT_EQ(value, c.value) << narrow(c.text);
    }
  }
  IniDocument ini;
  writeIniBoolean(ini, u"S", u"ON", true);
  writeIniBoolean(ini, u"S", u"OFF", false);
  EXPECT_EQ(ini.value(u"S", u"ON"), u"TRUE");
  EXPECT_EQ(ini.value(u"S", u"OFF"), u"FALSE");
}

TEST(IniValues, AMissingOrEmptyValueLeavesEveryKindOfDestinationAlone) {
  // A missing key, an empty value and an empty document must each leave all six destinations
  // unchanged, the text buffer still holding "d".
  for (const IniDocument& ini : {IniDocument(u"[S]\r\nOTHER=1\r\n"), IniDocument(u"[S]\r\nK=\r\n"), IniDocument()}) {
    IniPair pair{1, 2};
    bool flag = true;
    ColorRef colour = 0x808080;
    std::int32_t integer = 7;
    std::uint32_t hex = 9;
    const std::u16string text = writtenText(16, [&](std::span<char16_t> out) {
      out[0] = u'd';
      out[1] = u'\0';
      readIniText(ini, u"S", u"K", out);
    });
    readIniPair(ini, u"S", u"K", pair);
    readIniBoolean(ini, u"S", u"K", flag);
    readIniColour(ini, u"S", u"K", colour);
    readIniInteger(ini, u"S", u"K", integer);
    readIniHex(ini, u"S", u"K", hex);
    EXPECT_EQ(text, u"d");
    EXPECT_EQ(pair.first, 1);
    EXPECT_EQ(pair.second, 2);
    EXPECT_TRUE(flag);
    EXPECT_EQ(colour, 0x808080u);
    EXPECT_EQ(integer, 7);
    EXPECT_EQ(hex, 9u);
  }
}

// The whole destination, NULs included, as a string.
std::u16string unescaped(std::u16string_view value, std::size_t capacity) {
  // The buffer starts filled with '#', so any slot the unescape leaves unwritten shows up in the
  // comparison.
  std::u16string buffer(capacity, u'#');
  unescapeIniText(value, buffer);
  return buffer;
}

TEST(IniValues, TextEscapesBecomeTheirCharacters) {
  struct Case {
    std::u16string_view value;
    std::u16string_view text;  // followed by NULs up to the capacity of 16
  };
  // '|' becomes NUL, '`' a double quote, "<t>" a tab and U+00A6 a CR LF pair. A '<' that does not
  // open "<t>" stays as it is. Every slot after the text up to 16 is NUL-filled.
  const Case cases[] = {
      {u"a|b", std::u16string_view(u"a\0b", 3)},
      {u"x`y`", u"x\"y\""},
      {u"a<t>b", u"a\tb"},
      {u"a\u00A6b", u"a\r\nb"},
      {u"<b>", u"<b>"},
      {u"a<tb", u"a<tb"},
      {u"a<t", u"a<t"},
      {u"<", u"<"},
      {u"a<<t>", u"a<\t"},
  };
  for (const Case& c : cases) {
    std::u16string expected(c.text);
    expected.resize(16, u'\0');
    EXPECT_EQ(unescaped(c.value, 16), expected) << narrow(c.value);
  }
}

TEST(IniValues, TextIsCutToItsCapacityWithoutHalfALineBreak) {
  struct Case {
    std::u16string_view value;
    std::size_t capacity;
    std::u16string_view text;
  };
  // Capacity includes the terminator: "abcdef" into 4 keeps "abc". A line break is written whole
  // or not at all, so "ab" plus U+00A6 stops at "ab" while "a" leaves room for CR LF. A tab at
  // capacity 3 is dropped, and capacity 1 holds only the terminator.
  const Case cases[] = {
      {u"abcdef", 4, u"abc"},
      {u"abc", 4, u"abc"},
      {u"ab\u00A6", 4, u"ab"},  // no room for CR and LF both
      {u"a\u00A6", 4, u"a\r\n"},
      {u"ab<t>", 3, u"ab"},
      {u"x", 1, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writtenText(c.capacity, [&](std::span<char16_t> out) { unescapeIniText(c.value, out); }), c.text)
        << narrow(c.value);
  }
}

TEST(IniValues, AListOfStringsEndsWithTheDoubleNulOfFileDialogs) {
  // The NUL from '|' and the NUL fill behind it give the list the two NULs that end a file-dialog
  // filter.
  const std::u16string buffer = unescaped(u"Text files|*.txt", 20);
  EXPECT_EQ(buffer, std::u16string(u"Text files\0*.txt\0\0\0\0", 20));
}

TEST(IniValues, TextIsWrittenAsItIs) {
  IniDocument ini;
  // writeIniText stores the escape characters unchanged and refuses text holding a line break.
  EXPECT_TRUE(writeIniText(ini, u"MAIN", u"LANGUAGE", u"Portugu\u00EAs (Brasil) `|"));
  EXPECT_EQ(ini.value(u"MAIN", u"LANGUAGE"), u"Portugu\u00EAs (Brasil) `|");
  EXPECT_FALSE(writeIniText(ini, u"MAIN", u"LANGUAGE", u"two\nlines"));
}

}  // namespace
}  // namespace orvicel
