// Where the language files lie: "language\<English name>.lng" beside the
// program, with the flag icons "<name>.ico" and "<name>-H.ico" (highlighted)
// beside each.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvicel {

inline constexpr std::u16string_view languageFolderName = u"language";
inline constexpr std::u16string_view languageFileExtension = u".lng";
inline constexpr std::u16string_view flagIconExtension = u".ico";
inline constexpr std::u16string_view highlightedFlagIconExtension = u"-H.ico";
inline constexpr std::u16string_view englishLanguageName = u"English";

// programFolder + "language\" + name + extension, the folder written with
// the program folder's own separator (its last character). False, with the
// buffer empty, when there is no program folder, the path does not fit or
// the name could step out of the language folder (it holds a "\", a "/" or a ":", or is "." or "..").
bool languageFilePath(std::u16string_view programFolder, std::u16string_view name, std::u16string_view extension,
                      std::span<char16_t> out);

// The names of the language files in the program's language folder, without
// ".lng", sorted without regard to case; empty when the folder is missing.
std::vector<std::u16string> listLanguageNames(std::u16string_view programFolder);

}  // namespace orvicel
