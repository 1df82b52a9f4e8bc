// INI files on disk: read whole into an IniDocument, written whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/config/ini_document.h"

namespace orvicel {

// Language files hold a few hundred kilobytes; a file far beyond that is
// not one of ours, and is not read.
inline constexpr std::uint64_t iniFileLimit = 4u << 20;

// Nothing when the file is missing, unreadable or beyond the limit.
std::optional<IniDocument> loadIniFile(std::u16string_view path);

// Replaces the file with the document as UTF-16LE with a byte-order mark.
// False when the file could not be written whole.
bool saveIniFile(std::u16string_view path, const IniDocument& ini);

}  // namespace orvicel
