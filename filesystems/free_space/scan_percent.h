// How far a scan is, in whole percent of its work.
#pragma once

#include <cstdint>

namespace orvicel {

// done × 100 / total, rounded down, at most 100; 100 when total is 0. Right
// for every 64-bit count a damaged volume can claim: the product is never
// formed where it would overflow.
std::uint32_t scanPercent(std::uint64_t done, std::uint64_t total);

}  // namespace orvicel
