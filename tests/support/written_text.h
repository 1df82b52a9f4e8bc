// Runs a routine that writes into a caller's buffer, and returns the text it
// left there, failing the test when the routine wrote past the buffer's end
// or left it unterminated.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace orvicel::test {

inline constexpr char16_t untouched = u'#';

template <typename Char = char16_t, typename Routine>
std::basic_string<Char> writtenText(std::size_t capacity, Routine routine) {
  constexpr std::size_t guard = 8;
  std::vector<Char> buffer(capacity + guard, static_cast<Char>(untouched));
  routine(std::span<Char>(buffer.data(), capacity));
  EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(capacity), buffer.end(),
                          [](Char c) { return c == static_cast<Char>(untouched); }))
      << "wrote past a buffer of " << capacity;
  const auto end = std::find(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(capacity), Char{});
  if (capacity > 0) {
    EXPECT_NE(end, buffer.begin() + static_cast<std::ptrdiff_t>(capacity)) << "left the buffer unterminated";
  }
  return std::basic_string<Char>(buffer.begin(), end);
}

// A terminated copy of a text in a buffer of the given size (at least the
// text's length + 1), for routines that edit a text in place.
inline std::vector<char16_t> bufferHolding(std::u16string_view text, std::size_t size) {
  std::vector<char16_t> buffer(size, untouched);
  std::copy(text.begin(), text.end(), buffer.begin());
  buffer[text.size()] = u'\0';
  return buffer;
}

inline std::u16string textIn(const std::vector<char16_t>& buffer) {
  return std::u16string(buffer.begin(), std::find(buffer.begin(), buffer.end(), u'\0'));
}

}  // namespace orvicel::test
