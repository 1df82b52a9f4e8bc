// The folders the user chose, kept in the current user's registry: REG_SZ
// values holding a folder path with a trailing backslash, empty when unset.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

namespace orvicel::win32 {

struct RegistryKey {
  HKEY root;
  std::u16string_view path;
};

// HKEY_CURRENT_USER\Software\ov.
RegistryKey programRegistryKey();

inline constexpr std::u16string_view settingsFolderValue = u"sp";
inline constexpr std::u16string_view temporaryFolderValue = u"tp";
// Set by administrators, never by the program: replaces the settings folder.
inline constexpr std::u16string_view settingsFolderOverrideValue = u"spath";

// A text value (REG_SZ, or REG_EXPAND_SZ left unexpanded), cut to the
// buffer's capacity and terminated. False, with the buffer untouched, when
// the key or the value is missing, is of another type, or the buffer has no
// room at all. Reading never creates the key.
bool readRegistryText(const RegistryKey& key, std::u16string_view name, std::span<char16_t> out);

// Stores the text with its terminating NUL as REG_SZ, creating the key when
// it is missing.
bool writeRegistryText(const RegistryKey& key, std::u16string_view name, std::u16string_view text);

}  // namespace orvicel::win32
