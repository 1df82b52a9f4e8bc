// The blanks of the texts the program reads, and their trimming off a text's
// edges. Each reader names the blanks it means; the trimming is one.
#pragma once

#include <string_view>

namespace orvicel {

// The blanks of a field the user types into.
constexpr bool isSpaceOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

// White space as Windows reads profile (INI) files, with the old end-of-file
// mark (Ctrl+Z) some editors leave.
constexpr bool isProfileBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\x1A'; }

// `text` without the blanks at its start.
template <typename Char, typename IsBlank>
constexpr std::basic_string_view<Char> trimmedFront(std::basic_string_view<Char> text, IsBlank isBlank) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

// `text` without the blanks at either end.
template <typename Char, typename IsBlank>
constexpr std::basic_string_view<Char> trimmed(std::basic_string_view<Char> text, IsBlank isBlank) {
  text = trimmedFront(text, isBlank);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace orvicel
