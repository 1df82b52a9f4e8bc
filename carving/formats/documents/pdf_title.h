// A PDF's name from its document title (/Title in its information
// dictionary), as a literal or hexadecimal string in any of its encodings.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvicel {

// The title of the first "/Title" in `bytes` followed by ".pdf", or none
// when there is none or it does not read as a name.
std::optional<std::u16string> nameFromPdfTitle(std::span<const std::uint8_t> bytes);

// Whether a text reads as a name: not empty, at least 70 % printable, with
// a letter or digit, and no control character but tab, CR and LF.
bool isPlausibleName(std::u16string_view text);

}  // namespace orvicel
