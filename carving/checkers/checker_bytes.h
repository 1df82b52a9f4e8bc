// The byte tests the checkers' tables are written in. Every read is checked
// against the head the checker was given: a test that would look past it
// fails instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "carving/checkers/content_checker.h"

namespace orvicel::checker_bytes {

inline bool has(const CheckerInput& in, std::size_t offset, std::string_view run) {
  return offset <= in.head.size() && run.size() <= in.head.size() - offset &&
         std::memcmp(in.head.data() + offset, run.data(), run.size()) == 0;
}

inline std::uint8_t byteAt(const CheckerInput& in, std::size_t offset) {
  return offset < in.head.size() ? in.head[offset] : 0;
}

inline bool fits(const CheckerInput& in, std::size_t offset, std::size_t width) {
  return offset <= in.head.size() && width <= in.head.size() - offset;
}

inline std::uint32_t u32At(const CheckerInput& in, std::size_t offset) {
  if (!fits(in, offset, 4)) return 0;
  const std::uint8_t* p = in.head.data() + offset;
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline std::uint16_t u16At(const CheckerInput& in, std::size_t offset) {
  if (!fits(in, offset, 2)) return 0;
  return static_cast<std::uint16_t>(in.head[offset] | in.head[offset + 1] << 8);
}

inline std::uint32_t bigU32At(const CheckerInput& in, std::size_t offset) {
  if (!fits(in, offset, 4)) return 0;
  const std::uint8_t* p = in.head.data() + offset;
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

// The entry's size as a 32-bit field of a header holds it (sizes of FAT
// files fit; larger exFAT sizes cannot match, as they would not on disk).
inline std::uint32_t size32(const CheckerInput& in) { return static_cast<std::uint32_t>(in.size & 0xFFFFFFFF); }

// Whether `pattern` occurs in the `length` bytes from `offset` (clipped to
// the head) with at least one byte of that range after it.
bool containsIn(const CheckerInput& in, std::size_t offset, std::size_t length, std::string_view pattern);

// Whether `word` occurs in the `length` bytes from `offset`, ignoring case.
bool containsNoCase(const CheckerInput& in, std::size_t offset, std::size_t length, std::string_view word);

}  // namespace orvicel::checker_bytes
