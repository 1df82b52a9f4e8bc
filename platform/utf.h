// Conversion between the program's UTF-16 text and the UTF-8 that posix
// system calls take. Malformed input never fails: each broken sequence becomes
// U+FFFD, so a damaged name stays visible and the rest of it survives.
#pragma once

#include <string>
#include <string_view>

namespace orvicel::platform {

// An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// Each maximal ill-formed subsequence (overlong forms, encoded surrogates,
// values above U+10FFFF, stray or missing continuation bytes) becomes one
// U+FFFD, as Unicode recommends.
std::u16string utf8ToUtf16(std::string_view text);

}  // namespace orvicel::platform
