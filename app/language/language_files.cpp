/*
 * Builds paths into the program's language folder and lists the language files found there. Names
 * that could leave the folder are refused. Case is ignored through the shared lower-case table,
 * both when matching the extension and when sorting.
 */
#include "app/language/language_files.h"

#include <algorithm>
#include <string>

#include "app/config/path_join.h"
#include "core/case_tables.h"
#include "platform/folders.h"

namespace orvicel {
namespace {

// The program folder ends with its separator: "\\" on Windows, and "/" in
// the tests that run elsewhere.
std::u16string_view separatorOf(std::u16string_view programFolder) {
  // Only a trailing "/" selects "/"; any other program folder gets "\\".
  return programFolder.ends_with(u'/') ? u"/" : u"\\";
}

bool isPlainName(std::u16string_view name) {
  // The refused names are exactly those that could point outside the language folder or at
  // nothing.
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

// Maps each UTF-16 unit through the table, so the comparisons below ignore case unit by unit,
// without combining pairs.
char16_t lower(char16_t c) { return caseTables().lowerUnit[c]; }

bool lessNoCase(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return lower(x) < lower(y); });
}

bool endsWithNoCase(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

}  // namespace

bool languageFilePath(std::u16string_view programFolder, std::u16string_view name, std::u16string_view extension,
                      std::span<char16_t> out) {
  if (programFolder.empty() || !isPlainName(name)) {
    if (!out.empty()) out[0] = u'\0';
    return false;
  }
  // joinPath reports whether the pieces fit.
  return joinPath(out, {programFolder, languageFolderName, separatorOf(programFolder), name, extension});
}

std::vector<std::u16string> listLanguageNames(std::u16string_view programFolder) {
  std::u16string folder(programFolder);
  folder += languageFolderName;
  folder += separatorOf(programFolder);
  const auto entries = platform::listFolder(folder);
  std::vector<std::u16string> names;
  if (!entries.ok()) return names;
  for (const platform::FolderEntry& entry : entries.value()) {
    // Folders and files without ".lng" in any case are skipped, and "English.LNG" yields
    // "English". A file named just ".lng" leaves an empty name, which isPlainName drops.
    if (entry.isFolder || !endsWithNoCase(entry.name, languageFileExtension)) continue;
    std::u16string name = entry.name.substr(0, entry.name.size() - languageFileExtension.size());
    if (isPlainName(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), lessNoCase);
  return names;
}

}  // namespace orvicel
