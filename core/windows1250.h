// The windows-1250 (Central European) code page: how the program reads 8-bit
// text that does not declare its encoding (short FAT names, names and
// metadata inside carved files, 8-bit fields of disk structures).
#pragma once

#include <array>
#include <cstdint>

namespace orvicel {

// The UTF-16 unit of each byte from 0x80 to 0xFF; bytes below 0x80 are
// ASCII. The five bytes the code page leaves unassigned stand for the C1
// control of the same value, as Windows converts them.
extern const std::array<char16_t, 128> windows1250ToUnicode;

inline char16_t widenWindows1250(std::uint8_t byte) {
  return byte < 0x80 ? char16_t{byte} : windows1250ToUnicode[byte - 0x80u];
}

// The byte that stands for a UTF-16 unit, or '?' when windows-1250 has none
// (so that a name narrowed for an 8-bit format never gains a separator or a
// NUL from the low byte of an unrelated character).
char narrowWindows1250(char16_t unit);

}  // namespace orvicel
