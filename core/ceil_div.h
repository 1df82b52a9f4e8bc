// Whole-number division rounded up, for counts of clusters, sectors and
// blocks. The form cannot overflow where (n + d - 1) / d would, which
// matters for sizes read from a damaged disk.
#pragma once

#include <cstdint>

namespace orvicel {

constexpr std::uint64_t ceilDiv(std::uint64_t n, std::uint64_t d) { return n / d + (n % d != 0 ? 1 : 0); }

}  // namespace orvicel
