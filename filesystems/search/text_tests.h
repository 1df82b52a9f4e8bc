// Quick tests of whether raw bytes look like text, for text detection and
// the content checkers. CR, LF and TAB are the only control codes text has.
#pragma once

#include <cstdint>

namespace orvicel {

// True when every byte is 0x20 or above, CR, LF or TAB (true for no bytes).
bool isPlainText(const std::uint8_t* buffer, std::uint32_t length);

// Number of leading bytes that are text in a single-byte code page:
// 0x20..0x7F, 0xA1..0xFF, CR, LF or TAB. 0x80..0xA0 stop the count (rare in
// windows-1250 text, common in binary data), unlike for isPlainText.
std::uint32_t countTextBytes(const std::uint8_t* buffer, std::uint32_t length);

// Number of leading UTF-16 little-endian units, at any alignment, that are
// 0x20 or above, CR, LF or TAB; `units` is the buffer's length in units.
std::uint32_t countTextUnits(const std::uint8_t* buffer, std::uint32_t units);

}  // namespace orvicel
