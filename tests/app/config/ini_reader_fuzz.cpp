// Fuzzes the reading of language and configuration files, which anyone can
// hand the program: the decoding of the file's bytes, the INI lookups, the
// text escapes into buffers of every size, and a whole language load into
// the UiStringTable. An entry that is written must read back as written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "app/config/ini_document.h"
#include "app/config/ini_values.h"
#include "app/config/text_file_encoding.h"
#include "app/language/language_texts.h"

namespace {

using namespace orvicel;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t capacity = data[0] % 24;
  const auto bytes = std::as_bytes(std::span(data + 1, size - 1));
  IniDocument ini(decodeTextFile(bytes));

  // A few keys of each section are enough to reach every value kind; all of
  // them would make each run slow on large inputs.
  constexpr std::size_t keysPerSection = 16;
  for (const std::u16string_view section : {u"EXT_STRINGS", u"", u"MAIN", u"WINDOW_LANG"}) {
    const auto keys = ini.keys(section);
    for (const std::u16string_view key : std::span(keys).first(std::min(keys.size(), keysPerSection))) {
      const auto value = ini.value(section, key);
      check(!value || value->size() <= iniValueLimit);
      // A heap block of exactly the capacity, so that a write past it is seen.
      std::vector<char16_t> text(capacity);
      readIniText(ini, section, key, text);
      check(capacity == 0 || text.back() == u'\0');
      IniPair pair;
      ColorRef colour = 0;
      readIniPair(ini, section, key, pair);
      readIniColour(ini, section, key, colour);
      check(colour <= 0xFFFFFF);
    }
  }

  UiStringTable table;
  applyLanguage(ini, table);
  for (const UiTextEntry& entry : uiTextEntries(table)) check(entry.buffer.back() == u'\0');

  const std::u16string written(decodeTextFile(bytes).substr(0, 40));
  if (const auto value = escapeIniText(written)) {
    IniDocument copy(ini.text());
    if (copy.setValue(u"FUZZ", u"KEY", *value)) {
      std::vector<char16_t> read(written.size() + 1, u'\x1');
      readIniText(IniDocument(copy.text()), u"FUZZ", u"KEY", read);
      check(written.empty() || std::u16string_view(read.data(), written.size()) == written);
    }
  }
  return 0;
}
