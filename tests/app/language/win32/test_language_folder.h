// The "language" folder beside the running test program, which is where the
// program looks for its language files and flags. A test makes it, fills it
// and has it removed with everything in it when it ends.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/config/ini_document.h"

namespace orvicel::test {

class TestLanguageFolder {
 public:
  TestLanguageFolder();
  ~TestLanguageFolder();
  TestLanguageFolder(const TestLanguageFolder&) = delete;
  TestLanguageFolder& operator=(const TestLanguageFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // <name>.lng, UTF-16LE with its byte-order mark.
  void addLanguage(std::u16string_view name, const IniDocument& texts) const;
  // The English file and its flags, as they ship with the program.
  void addEnglish() const;
  // "Pseudo": every English text marked as "[!! text !!]", so that a
  // screenshot shows at once which texts a window did not take from the
  // language file, and how it copes with longer texts.
  void addPseudoLanguage() const;
  // <name>.ico and <name>-H.ico: 16 x 16 flags of three stripes.
  void addFlag(std::u16string_view name, COLORREF top, COLORREF middle, COLORREF bottom) const;

 private:
  std::filesystem::path path_;
};

// The English file with every text of these sections marked "[!! ... !!]".
IniDocument pseudoLanguage();

// Makes the named language of the folder the current one, as the
// language dialog does (a missing one falls back to English).
void useLanguage(std::u16string_view name);

}  // namespace orvicel::test
