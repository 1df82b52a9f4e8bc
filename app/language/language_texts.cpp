/*
 * Fills the UiStringTable from a language file and keeps the process's loaded language.
 * loadLanguageTexts picks the file and falls back to English when the file is absent. It loads the
 * file and hands it to applyLanguage. applyLanguage resets each text to English before taking a
 * translation, and takes a format only when its argument kinds match the English ones.
 */
#include "app/language/language_texts.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/config/ini_file.h"
#include "app/config/ini_values.h"
#include "app/language/format_text.h"
#include "app/language/language_files.h"
#include "platform/folders.h"

namespace orvicel {
namespace {

// The text before the first NUL: a list of strings is checked by its first.
std::u16string_view firstString(std::span<const char16_t> buffer) {
  const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
  return std::u16string_view(buffer.data(), static_cast<std::size_t>(end - buffer.begin()));
}

void setText(std::span<char16_t> buffer, std::span<const char16_t> text) {
  // The buffer must hold at least one character; the last is kept for the terminator.
  const std::size_t length = std::min(buffer.size() - 1, text.size());
  std::copy_n(text.begin(), length, buffer.begin());
  // The rest is zeroed, which clears a longer earlier text and terminates every string of a list.
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(), u'\0');
}

LoadedLanguage& current() {
  // A function-local static is built on first use and avoids ordering problems between globals.
  static LoadedLanguage language;
  return language;
}

}  // namespace

void applyLanguage(const IniDocument& language, UiStringTable& table) {
  for (const UiTextEntry& entry : uiTextEntries(table)) {
    // Resetting first means that a text missing from the new language does not keep a text from
    // the previous one.
    setText(entry.buffer, entry.english);
    const auto value = language.value(entry.section, entry.key);
    if (!value || value->empty()) continue;
    // The translation is unescaped into a buffer as large as the text's own, so it is cut to the
    // same capacity.
    std::vector<char16_t> translated(entry.buffer.size(), u'\0');
    unescapeIniText(*value, translated);
    // Only a text whose English form has conversions is used as a format.
    const std::u16string_view english = firstString(entry.english);
    if (english.find(u'%') != std::u16string_view::npos && !conversionsMatch(firstString(translated), english)) continue;
    setText(entry.buffer, translated);
  }
}

LoadedLanguage loadLanguageTexts(std::u16string_view programFolder, std::span<char16_t> languageName,
                                 UiStringTable& table) {
  LoadedLanguage language;
  std::array<char16_t, 512> path{};
  const std::u16string_view name = firstString(languageName);
  // A name that cannot form a path, or names a missing file, is replaced by English in the
  // caller's buffer as well.
  if (!languageFilePath(programFolder, name, languageFileExtension, path) || !platform::pathExists(path.data())) {
    setText(languageName, std::span(englishLanguageName));
    languageFilePath(programFolder, englishLanguageName, languageFileExtension, path);
  }
  language.path = path.data();
  // An unreadable file gives an empty document, so every text stays English.
  language.texts = loadIniFile(language.path).value_or(IniDocument{});
  applyLanguage(language.texts, table);
  return language;
}

std::span<char16_t> languageName() {
  // 128 characters including the terminator, as the header states.
  static std::array<char16_t, 128> name{};
  return name;
}

const LoadedLanguage& currentLanguage() { return current(); }

void setCurrentLanguage(LoadedLanguage language) { current() = std::move(language); }

}  // namespace orvicel
