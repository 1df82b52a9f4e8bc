// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), as GPT
// headers and partition-entry arrays carry it.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

// The CRC of `bytes`, continuing from `crc` (the CRC of the bytes before
// them; 0 to start).
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace orvicel
