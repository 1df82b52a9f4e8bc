// The current language: its file, kept in memory for the windows that
// localise themselves from it, and its texts in the UiStringTable.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/config/ini_document.h"
#include "app/language/ui_string_table.h"

namespace orvicel {

// Puts the language's texts into the table: each text becomes the English
// one, then the file's text where the file has one that is not empty. A
// text whose English form has conversions (a format) is taken only when the
// file's text takes the same arguments; otherwise it stays English. Texts
// are cut to their buffers.
void applyLanguage(const IniDocument& language, UiStringTable& table);

struct LoadedLanguage {
  std::u16string path;
  IniDocument texts;
};

// Reads the named language from the program's language folder into the
// table. When its file does not exist (or the name cannot be one), the name
// becomes "English", written back into languageName; whatever English
// texts the English file lacks keep their built-in text.
LoadedLanguage loadLanguageTexts(std::u16string_view programFolder, std::span<char16_t> languageName,
                                 UiStringTable& table);

// The English name of the current language (the configuration's
// LANGUAGE), 128 characters with the terminator. Main thread only.
std::span<char16_t> languageName();

// The language that windows localise themselves from; empty until the
// start-up has loaded one. Main thread only.
const LoadedLanguage& currentLanguage();
void setCurrentLanguage(LoadedLanguage language);

}  // namespace orvicel
