/*
 * Defines the process's table and lists every text of a table for the loader by expanding
 * ui_texts.inc.
 */
#include "app/language/ui_string_table.h"

#include <iterator>

namespace orvicel {

UiStringTable::UiStringTable() = default;

UiStringTable uiStrings;

std::vector<UiTextEntry> uiTextEntries(UiStringTable& table) {
  // Each entry's English view drops only the literal's final terminator, keeping NULs inside
  // lists. UI_TEXT uses the member's name as its key.
  return {
#define UI_TEXT_KEYED(section, name, key, capacity, text) \
  {u"" #section, u"" key, std::u16string_view(text, std::size(text) - 1), table.name},
#define UI_TEXT(section, name, capacity, text) UI_TEXT_KEYED(section, name, #name, capacity, text)
#include "app/language/ui_texts.inc"
#undef UI_TEXT
#undef UI_TEXT_KEYED
  };
}

}  // namespace orvicel
