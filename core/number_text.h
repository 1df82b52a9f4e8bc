// Numbers as text: the few conversions the program's messages, logs, file
// names and size columns use, written with typed helpers instead of a printf
// dialect, so every build (MinGW, glibc, 32 or 64 bit) gives the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/text_writer.h"

namespace orvicel {

// Decimal, with at least minDigits digits after the sign (zero-padded), like
// "%.3u" or "%0.2i".
void appendDecimal(TextWriter& out, std::int64_t value, int minDigits = 1);

// Upper-case hexadecimal with at least minDigits digits, like "%0.8X".
void appendHex(TextWriter& out, std::uint64_t value, int minDigits = 1);

// Fixed-point with the given number of decimals, correctly rounded and
// independent of the locale, like "%0.2f".
void appendFixed(TextWriter& out, double value, int decimals);

// A byte count for people: "1023 B", "1.50 KB", "2 MB" (two decimals, and
// ".00" dropped). Returns the whole result's length.
std::size_t formatByteSize(double bytes, std::span<char16_t> out);

// Digits in groups of three from the right, separated by spaces:
// "1234567" -> "1 234 567". Returns the whole result's length.
std::size_t groupThousands(std::u16string_view digits, std::span<char16_t> out);

// An unsigned number in decimal, grouped as groupThousands does.
void appendGroupedDecimal(TextWriter& out, std::uint64_t value);

}  // namespace orvicel
