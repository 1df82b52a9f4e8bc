/*
 * Reads and writes text values under a registry key through the wide-character registry API. The
 * program's char16_t views are first copied into NUL-terminated wide strings. Each call opens its
 * key itself and closes it through a unique_ptr whose deleter calls RegCloseKey, so every return
 * path, early or not, releases the handle. Reading opens with query rights only and so never
 * creates a key; writing creates the key when it is missing.
 */
#include "app/config/win32/registry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/common/win32/wide_chars.h"

namespace orvicel::win32 {
namespace {

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using OpenKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// A string_view need not be terminated, so exactly text.size() units are copied into a wstring
// whose c_str() supplies the terminator the API calls need.
std::wstring terminated(std::u16string_view text) { return std::wstring(asWide(text.data()), text.size()); }

}  // namespace

RegistryKey programRegistryKey() { return {HKEY_CURRENT_USER, u"Software\\ov"}; }

bool readRegistryText(const RegistryKey& key, std::u16string_view name, std::span<char16_t> out) {
  if (out.empty()) return false;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(key.root, terminated(key.path).c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
  const OpenKey closer(opened);
  const std::wstring valueName = terminated(name);
  DWORD type = 0;
  DWORD bytes = 0;
  // With no buffer this first query only reports the value's type and its size in bytes.
  if (RegQueryValueExW(opened, valueName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  // The stored text need not end with a NUL, nor hold whole characters.
  std::vector<char16_t> stored(bytes / sizeof(char16_t) + 1, u'\0');
  DWORD got = static_cast<DWORD>(stored.size() * sizeof(char16_t));
  if (RegQueryValueExW(opened, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(stored.data()), &got) !=
      ERROR_SUCCESS) {
    return false;
  }
  // Capped one below the vector's size so the spare slot is never counted; a reply of 7 bytes
  // gives 3 units.
  const std::size_t storedLength = std::min<std::size_t>(got / sizeof(char16_t), stored.size() - 1);
  const auto end = std::find(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(storedLength), u'\0');
  // The copy stops at the first NUL, then at out.size() - 1 so the terminator fits: "abc" into a
  // 2-unit buffer becomes "a" and NUL.
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(end - stored.begin()), out.size() - 1);
  std::copy_n(stored.begin(), length, out.begin());
  out[length] = u'\0';
  return true;
}

bool writeRegistryText(const RegistryKey& key, std::u16string_view name, std::u16string_view text) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(key.root, terminated(key.path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                      nullptr, &opened, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const OpenKey closer(opened);
  const std::wstring value = terminated(text);
  // The size counts the terminator, so three characters take (3 + 1) * 2 = 8 bytes.
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(opened, terminated(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        bytes) == ERROR_SUCCESS;
}

}  // namespace orvicel::win32
