// Pattern search in raw buffers: 8-bit and UTF-16 little-endian text, exact
// or case-insensitive through the case tables (case_tables.h).
//
// The buffer is the caller's, searched in place with its explicit length;
// zero bytes are ordinary data. "Not found" is -1, and an empty pattern is
// never found. The result conventions differ on purpose and callers rely on
// them:
//   findNoCase    offset of the match
//   searchBytes   offset of the match; at least one byte must follow it
//   findNoCaseW,
//   searchBytesW  offset of the match plus one; the pattern may start at any
//                 byte, odd or even, and a match ending on the buffer's last
//                 byte is not reported
#pragma once

#include <cstdint>

namespace orvicel {

// First match of an 8-bit pattern, ignoring windows-1250 case. The buffer's
// bytes must equal the upper or the lower form of each pattern byte.
std::int64_t findNoCase(const std::uint8_t* buffer, std::uint32_t length, const std::uint8_t* pattern,
                        std::uint32_t patternLength);

// First exact match that is followed by at least one more byte.
std::int64_t searchBytes(const std::uint8_t* buffer, std::uint32_t length, const std::uint8_t* pattern,
                         std::uint32_t patternLength);

// First match of UTF-16 text, ignoring case, at any byte offset; the result
// is that offset plus one. `length` counts bytes, `patternUnits` units.
std::int64_t findNoCaseW(const std::uint8_t* buffer, std::uint32_t length, const char16_t* pattern,
                         std::uint32_t patternUnits);

// First exact match of UTF-16 text at any byte offset, plus one.
std::int64_t searchBytesW(const std::uint8_t* buffer, std::uint32_t length, const char16_t* pattern,
                          std::uint32_t patternUnits);

}  // namespace orvicel
