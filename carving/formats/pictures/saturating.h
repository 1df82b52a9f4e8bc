// Sums and products of sizes read from headers. They saturate instead of
// wrapping: a saturated size is then cut to the volume like any other size
// too large for it, where a wrapped one would pass for a small file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace orvicel {

constexpr std::uint64_t saturatingProduct(std::initializer_list<std::uint64_t> factors) {
  std::uint64_t result = 1;
  for (const std::uint64_t factor : factors) {
    if (factor != 0 && result > std::numeric_limits<std::uint64_t>::max() / factor) {
      return std::numeric_limits<std::uint64_t>::max();
    }
    result *= factor;
  }
  return result;
}

constexpr std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace orvicel
