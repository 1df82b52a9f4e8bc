/*
 * Integer helpers for values read from disk structures.
 */
#include "tests/support/binary_values.h"

namespace orvicel {

std::uint64_t negativeOffsetMagnitude(std::uint64_t value) {
  // Width is the count of bytes up to the highest non-zero one: 0xFFFF00 gives width 3, sign bit
  // 0x800000, and 0x800000 - 0x7FFF00 = 256.
  unsigned width = 1;
  while (width < 8 && (value >> (8 * width)) != 0) ++width;
  const std::uint64_t signBit = std::uint64_t{1} << (8 * width - 1);
  return signBit - (value ^ signBit);
}

std::uint64_t roundUpToMultiple(std::uint32_t n, std::uint32_t m) {
  if (m == 0) return n;
  const std::uint64_t remainder = n % m;
  return remainder == 0 ? n : std::uint64_t{n} + (m - remainder);
}

std::uint64_t readU64(std::span<const std::uint8_t, 8> record) {
  std::uint64_t value = 0;
  for (unsigned i = 8; i-- > 0;) value = value << 8 | record[i];
  return value;
}

}  // namespace orvicel
