#include "vixdisk/text.h"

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

std::u16string utf16FromWindows1250(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char c : text) out.push_back(widenWindows1250(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace orvicel::vixdisk
