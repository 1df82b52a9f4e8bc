// Every text the program shows, in fixed UTF-16 buffers that hold the
// English texts from the start and that a language file overwrites. Windows
// and message boxes read the buffers directly: uiStrings.szWarning.data().
//
// The texts are listed once, in ui_texts.inc, from which both the buffers
// and their loader are made.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace orvicel {

namespace ui_text_detail {

template <std::size_t capacity, std::size_t size>
constexpr std::array<char16_t, capacity> english(const char16_t (&text)[size]) {
  static_assert(size <= capacity, "an English text must fit its buffer with its terminator");
  std::array<char16_t, capacity> buffer{};
  for (std::size_t i = 0; i + 1 < size; ++i) buffer[i] = text[i];
  return buffer;
}

}  // namespace ui_text_detail

struct UiStringTable {
  // Out of line: the optimiser takes most of a minute over the few hundred
  // buffer initialisers in every file that makes a table.
  UiStringTable();

#define UI_TEXT(section, name, capacity, text) \
  std::array<char16_t, capacity> name = ui_text_detail::english<capacity>(text);
#define UI_TEXT_KEYED(section, name, key, capacity, text) UI_TEXT(section, name, capacity, text)
#include "app/language/ui_texts.inc"
#undef UI_TEXT_KEYED
#undef UI_TEXT
};

// The process's texts. The main thread changes them only while no other
// thread shows a text (at start-up and when the user picks a language).
extern UiStringTable uiStrings;

// One text of a table, for the loader and the tools that write language
// files. english holds the whole text, NULs between strings included.
struct UiTextEntry {
  std::u16string_view section;
  std::u16string_view key;
  std::u16string_view english;
  std::span<char16_t> buffer;
};

std::vector<UiTextEntry> uiTextEntries(UiStringTable& table);

}  // namespace orvicel
