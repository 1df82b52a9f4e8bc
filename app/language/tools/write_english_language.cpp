// Writes the built-in English texts of the UiStringTable into a language
// file, creating it when missing; its other sections (the windows' own
// texts) are kept. Run on resources/language/English.lng after changing a
// text in ui_texts.inc:
//
//   orvicel_write_english_language resources/language/English.lng
#include <cstdio>
#include <string>

#include "app/config/ini_file.h"
#include "app/config/ini_values.h"
#include "app/language/ui_string_table.h"
#include "platform/utf.h"

int main(int argc, char** argv) {
  using namespace orvicel;
  if (argc != 2) {
    std::fputs("usage: orvicel_write_english_language <language file>\n", stderr);
    return 2;
  }
  const std::u16string path = platform::utf8ToUtf16(argv[1]);
  IniDocument language = loadIniFile(path).value_or(IniDocument{});
  UiStringTable table;
  for (const UiTextEntry& entry : uiTextEntries(table)) {
    const auto value = escapeIniText(entry.english);
    if (!value || !language.setValue(entry.section, entry.key, *value)) {
      std::fprintf(stderr, "%s cannot be written to a language file\n",
                   platform::utf16ToUtf8(entry.key).c_str());
      return 1;
    }
  }
  if (!saveIniFile(path, language)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
