// How the hex view lays an entry's bytes out: rows of 16 bytes, each shown
// as its offset, the bytes in hex and the same bytes as characters. The
// last row of a size that is not a multiple of 16 holds the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace orvicel {

inline constexpr std::uint32_t hexRowBytes = 16;

// Rows needed for `size` bytes, the partial last row included.
std::uint64_t hexRowCount(std::uint64_t size);

// How many of the row's 16 positions hold bytes of an entry of `size`
// bytes: 16, fewer on the last row, 0 past the end.
std::uint32_t hexRowValidBytes(std::uint64_t size, std::uint64_t row);

// The offset column: at least ten upper-case hex digits (more once an
// offset needs them, so a large file's offsets never wrap).
std::u16string hexOffsetText(std::uint64_t offset);

// The data columns of a row: 16 hex pairs, a wider gap after the eighth,
// three spaces, then 16 characters. Positions past `bytes` (at most 16)
// are spaces, so every row has the same width.
std::u16string hexRowText(std::span<const std::byte> bytes);

// The character a byte is shown as: control bytes (below 0x20 and the C1
// range 0x80 to 0x9F) as ".", the others as windows-1250 text.
char16_t hexViewCharacter(std::uint8_t byte);

}  // namespace orvicel
