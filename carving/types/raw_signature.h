// What recognises a carvable type's first unit: the unit's first two bytes,
// which choose the slot of the two-byte dispatch table, and a test of more
// bytes of the unit's head. Each row of the catalogue carries its own; the
// dispatch table is built from the rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "carving/dispatch/unit_head.h"

namespace orvicel {

// A test of the head beyond its first two bytes; true when it holds.
using RawHeadCheck = bool (*)(RawUnitHead head);

struct RawSignature {
  RawHeadCheck check = nullptr;  // none when the first two bytes decide alone
  std::uint16_t word = 0;        // the first two bytes as a little-endian word
  // Among the types that share a word, those of the lowest rank are tried
  // first, then by catalogue position: a rank puts a loose test behind the
  // stricter ones it could also match.
  std::uint8_t rank = 0;
  // The first two bytes are enough. A flag of its own, so that the tables
  // built from the signatures at compile time never compare a function's
  // address with null: GCC cannot evaluate that in a constant expression
  // once the undefined-behaviour sanitizer checks pointers.
  bool decidesAlone = false;
};

// The signatures of one type (a format with several marker words has several).
struct RawSignatures {
  static constexpr std::size_t capacity = 10;
  std::array<RawSignature, capacity> items{};
  std::size_t count = 0;
};

// A unit whose first bytes are `first` and `second`.
constexpr RawSignature onFirstBytes(std::uint8_t first, std::uint8_t second) {
  return {.word = static_cast<std::uint16_t>(first | second << 8), .decidesAlone = true};
}

// A unit whose first bytes are `first` and `second` and whose head passes `check`.
constexpr RawSignature onFirstBytes(std::uint8_t first, std::uint8_t second, RawHeadCheck check,
                                    std::uint8_t rank = 0) {
  return {.check = check, .word = static_cast<std::uint16_t>(first | second << 8), .rank = rank};
}

// A unit that begins with the bytes `Run` (at least two).
template <ByteRun Run>
constexpr RawSignature beginningWith() {
  static_assert(Run.size >= 2, "the first two bytes choose the slot");
  const auto first = static_cast<std::uint8_t>(Run.bytes[0]);
  const auto second = static_cast<std::uint8_t>(Run.bytes[1]);
  if constexpr (Run.size > 2) {
    return onFirstBytes(first, second, &headHas<0, Run>);
  } else {
    return onFirstBytes(first, second);
  }
}

}  // namespace orvicel
