/*
 * Computes the reflected CRC-32 one byte at a time, using a 256-entry table built at compile time.
 */
#include "core/crc32.h"

#include <array>

namespace orvicel {
namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t value = i;
    // Each entry is its byte's value shifted through eight rounds of the polynomial.
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    table[i] = value;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> crcTable = makeTable();

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  // The inversions before and after let a returned CRC be passed back as crc to continue over the
  // bytes that follow.
  crc = ~crc;
  for (const std::uint8_t byte : bytes) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace orvicel
