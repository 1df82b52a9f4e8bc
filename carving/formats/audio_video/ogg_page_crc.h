// The checksum an Ogg page carries at byte 22: a CRC-32 of polynomial
// 0x04C11DB7, fed most significant bit first, starting from 0 and not
// inverted, over the whole page with its own checksum field taken as zeros.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

inline constexpr std::size_t oggPageCrcOffset = 22;

// The checksum of `page` (header, segment table and body), which must hold
// at least the fixed header.
std::uint32_t oggPageCrc(std::span<const std::uint8_t> page);

}  // namespace orvicel
