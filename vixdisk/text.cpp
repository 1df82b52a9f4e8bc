#include "vixdisk/text.h"

#include <algorithm>
#include <cstdint>

#include "core/windows1250.h"
#include "platform/utf.h"

namespace orvicel::vixdisk {

std::optional<std::u16string> utf16FromUtf8(std::string_view text) {
  // The shared decoder replaces what it cannot read with U+FFFD; the text was
  // well formed exactly when encoding the result again gives it back.
  std::u16string decoded = platform::utf8ToUtf16(text);
  if (platform::utf16ToUtf8(decoded) != text) return std::nullopt;
  return decoded;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::u16string> decodeDescriptorName(std::string_view name, std::string_view encoding) {
  if (encoding.empty() || equalsIgnoringAsciiCase(encoding, "UTF-8") || equalsIgnoringAsciiCase(encoding, "UTF8")) {
    return utf16FromUtf8(name);
  }
  if (equalsIgnoringAsciiCase(encoding, "windows-1250")) return utf16FromWindows1250(name);
  // ASCII reads the same in every code page.
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return utf16FromWindows1250(name);
  }
  return std::nullopt;
}

std::u16string utf16FromWindows1250(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char c : text) out.push_back(widenWindows1250(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace orvicel::vixdisk
