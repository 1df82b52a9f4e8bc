// Small integer helpers for values read from disk structures.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

// The magnitude of a negative number stored in as few bytes as it takes:
// w is the count of bytes up to the highest non-zero one (1 for 0), and a
// value whose bit 8w - 1 is set gives 2^(8w) - v (0xFF -> 1, 0x80 -> 128,
// 0xFFFF00 -> 256). The NTFS run decoder uses it for backward cluster jumps.
// For a value whose top bit is clear the result wraps modulo 2^64.
std::uint64_t negativeOffsetMagnitude(std::uint64_t value);

// n when m divides it, else the next multiple of m; m = 0 gives n. The
// result is 64-bit so that it cannot wrap.
std::uint64_t roundUpToMultiple(std::uint32_t n, std::uint32_t m);

// A little-endian 64-bit value: the first four bytes are the low half.
std::uint64_t readU64(std::span<const std::uint8_t, 8> record);

}  // namespace orvicel
