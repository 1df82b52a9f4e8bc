// Text conversions the layer needs for names: descriptors store extent file
// names as 8-bit text, the program hands over its path as 8-bit text, and
// the files are opened by UTF-16 names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvicel::vixdisk {

// Strict: any ill-formed sequence (overlong, surrogate, above U+10FFFF,
// truncated) gives nothing, so a damaged name never opens a different file.
std::optional<std::u16string> utf16FromUtf8(std::string_view text);

// windows-1250; the five bytes the code page leaves unassigned map to the
// same-valued C1 controls, as Windows' own conversion does.
std::u16string utf16FromWindows1250(std::string_view text);

}  // namespace orvicel::vixdisk
