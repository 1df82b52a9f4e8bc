// The first 512 bytes of a carving unit, which is all that the signature
// tests look at (a unit is never shorter). Offsets into it are template
// arguments wherever they are fixed, so a test that would read past the head
// does not compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace orvicel {

inline constexpr std::size_t rawUnitHeadBytes = 512;
using RawUnitHead = std::span<const std::uint8_t, rawUnitHeadBytes>;

// A run of bytes written as a string literal ("\x03\x04" or "PK"), without
// the literal's terminator; usable as a template argument.
template <std::size_t N>
struct ByteRun {
  char bytes[N - 1]{};
  static constexpr std::size_t size = N - 1;

  consteval ByteRun(const char (&text)[N]) {  // NOLINT: implicit on purpose
    for (std::size_t i = 0; i + 1 < N; ++i) bytes[i] = text[i];
  }
};

template <std::size_t Offset>
constexpr std::uint16_t headU16(RawUnitHead head) {
  static_assert(Offset + 2 <= rawUnitHeadBytes);
  return static_cast<std::uint16_t>(head[Offset] | head[Offset + 1] << 8);
}

template <std::size_t Offset>
constexpr std::uint32_t headU32(RawUnitHead head) {
  static_assert(Offset + 4 <= rawUnitHeadBytes);
  return static_cast<std::uint32_t>(head[Offset]) | static_cast<std::uint32_t>(head[Offset + 1]) << 8 |
         static_cast<std::uint32_t>(head[Offset + 2]) << 16 | static_cast<std::uint32_t>(head[Offset + 3]) << 24;
}

template <std::size_t Offset, ByteRun Run>
bool headHas(RawUnitHead head) {
  static_assert(Offset + Run.size <= rawUnitHeadBytes);
  return std::memcmp(head.data() + Offset, Run.bytes, Run.size) == 0;
}

// Whether `word` occurs in the head's bytes from `offset` on, over `length`
// bytes, ignoring ASCII case; `word` is lower case.
bool headContainsNoCase(RawUnitHead head, std::size_t offset, std::size_t length, std::string_view word);

// Whether `word` (lower case) occurs in `area`, ignoring ASCII case.
bool containsNoCase(std::span<const std::uint8_t> area, std::string_view word);

}  // namespace orvicel
