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

// ASCII letters compared without case; every other byte as it is.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// A name written in a descriptor (an extent's file, a parent's path), 8-bit
// text in the descriptor's declared encoding (UTF-8 when none is declared);
// nothing when it is not valid in that encoding, or the encoding is one we
// do not know and the name is not plain ASCII.
std::optional<std::u16string> decodeDescriptorName(std::string_view name, std::string_view encoding);

// windows-1250; the five bytes the code page leaves unassigned map to the
// same-valued C1 controls, as Windows' own conversion does.
std::u16string utf16FromWindows1250(std::string_view text);

}  // namespace orvicel::vixdisk
