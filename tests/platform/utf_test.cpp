#include "platform/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace orvicel::platform {
namespace {

std::string hex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    constexpr char digits[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
    out += ' ';
  }
  return out;
}

struct WellFormed {
  std::u16string_view utf16;
  std::string_view utf8;
};

const WellFormed wellFormed[] = {
    {u"", ""},
    {u"plain ASCII", "plain ASCII"},
    {u"\u007F\u0080", "\x7F\xC2\x80"},            // the one-to-two byte boundary
    {u"Grüße", "Gr\xC3\xBC\xC3\x9F" "e"},
    {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},    // the two-to-three byte boundary
    {u"数据", "\xE6\x95\xB0\xE6\x8D\xAE"},
    {u"\uD7FF\uE000\uFFFF", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},  // around the surrogate block
    {u"\U00010000", "\xF0\x90\x80\x80"},          // the first surrogate pair
    {u"\U0001D11E", "\xF0\x9D\x84\x9E"},
    {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},          // the last code point
};

TEST(Utf, WellFormedTextConvertsBothWays) {
  for (const WellFormed& c : wellFormed) {
    SCOPED_TRACE(hex(c.utf8));
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
  }
}

TEST(Utf, UnpairedSurrogatesBecomeReplacementCharacters) {
  const struct {
    std::u16string utf16;
    std::string_view utf8;
  } cases[] = {
      {{u'a', char16_t(0xD800), u'b'}, "a\xEF\xBF\xBD" "b"},                          // lone high
      {{u'a', char16_t(0xDC00), u'b'}, "a\xEF\xBF\xBD" "b"},                          // lone low
      {{char16_t(0xD800)}, "\xEF\xBF\xBD"},                                           // high at the end
      {{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},             // reversed pair
      {{char16_t(0xD800), char16_t(0xD800), char16_t(0xDC00)}, "\xEF\xBF\xBD\xF0\x90\x80\x80"},  // high, then a pair
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.utf8));
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
  }
}

TEST(Utf, EachMalformedUtf8SequenceBecomesOneReplacementCharacter) {
  constexpr char16_t r = 0xFFFD;
  const struct {
    std::string_view utf8;
    std::u16string utf16;
  } cases[] = {
      {"\x80", {r}},                                  // stray continuation byte
      {"a\xBF" "b", {u'a', r, u'b'}},
      {"\xC0\x80", {r, r}},                           // overlong NUL: C0 never starts a sequence
      {"\xC1\xBF", {r, r}},
      {"\xE0\x80\x80", {r, r, r}},                    // overlong three-byte form
      {"\xED\xA0\x80", {r, r, r}},                    // an encoded surrogate
      {"\xF0\x80\x80\x80", {r, r, r, r}},             // overlong four-byte form
      {"\xF4\x90\x80\x80", {r, r, r, r}},             // above U+10FFFF
      {"\xF5\x80", {r, r}},
      {"\xFF", {r}},
      {"\xE6\x95", {r}},                              // cut short at the end
      {"\xE6\x95" "a", {r, u'a'}},                    // cut short by a new character
      {"\xF0\x9D\x84" "\xC3\xBC", {r, u'ü'}},
      {"\xC3", {r}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.utf8));
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
  }
}

}  // namespace
}  // namespace orvicel::platform
