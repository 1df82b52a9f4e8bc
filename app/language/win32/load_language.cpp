/*
 * Loads a language's texts and makes them current, swaps in the language's two flag icons, then
 * calls each registered listener with the window. The icons live in one file-wide FlagIcons, which
 * languageFlagIcon reads and destroyLanguageFlagIcons frees. Listeners run in the order they were
 * added.
 */
#include "app/language/win32/load_language.h"

#include <array>
#include <vector>

#include "app/common/win32/folders.h"
#include "app/common/win32/wide_chars.h"
#include "app/language/language_files.h"
#include "app/language/language_texts.h"

namespace orvicel::win32 {
namespace {

struct FlagIcons {
  HICON normal = nullptr;
  HICON highlighted = nullptr;
};

FlagIcons languageFlags;

std::vector<LanguageListener>& listeners() {
  // The vector is built on the first call rather than at static initialisation.
  static std::vector<LanguageListener> registered;
  return registered;
}

HICON loadFlag(std::u16string_view programFolder, std::u16string_view name, std::u16string_view extension) {
  std::array<char16_t, 512> path{};
  // When languageFilePath reports failure, no icon is loaded and the slot stays null.
  if (!languageFilePath(programFolder, name, extension, path)) return nullptr;
  return static_cast<HICON>(LoadImageW(nullptr, asWide(path.data()), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
}

}  // namespace

void loadLanguage(std::span<char16_t> name, HWND window) {
  std::array<char16_t, 512> programFolderPath{};
  programFolder(programFolderPath);
  const std::u16string_view folder(programFolderPath.data());
  setCurrentLanguage(loadLanguageTexts(folder, name, uiStrings));

  // The old icons are freed and the slots reset to null first, so a flag file that is missing
  // leaves no stale icon behind.
  destroyLanguageFlagIcons();
  // name is read only after loadLanguageTexts, which takes it as a writable span, so the flags
  // follow the name it leaves there; it must end with a NUL to be read as a string.
  languageFlags.normal = loadFlag(folder, name.data(), flagIconExtension);
  languageFlags.highlighted = loadFlag(folder, name.data(), highlightedFlagIconExtension);

  // Listeners run last, so they see the new texts and flags.
  for (const LanguageListener listener : listeners()) listener(window);
}

void addLanguageListener(LanguageListener listener) { listeners().push_back(listener); }

HICON languageFlagIcon(bool highlighted) { return highlighted ? languageFlags.highlighted : languageFlags.normal; }

void destroyLanguageFlagIcons() {
  for (const HICON icon : {languageFlags.normal, languageFlags.highlighted}) {
    if (icon != nullptr) DestroyIcon(icon);
  }
  languageFlags = {};
}

}  // namespace orvicel::win32
