/*
 * Computes the Ogg page checksum from a 256-entry table built at compile time, one entry per byte
 * value. The page is fed in three parts, so the stored checksum never enters its own sum.
 */
#include "carving/formats/audio_video/ogg_page_crc.h"

#include <array>

namespace orvicel {

namespace {

constexpr std::array<std::uint32_t, 256> crcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    table[byte] = crc;
  }
  return table;
}();

std::uint32_t feed(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) crc = crc << 8 ^ crcTable[(crc >> 24 ^ byte) & 0xFF];
  return crc;
}

}  // namespace

std::uint32_t oggPageCrc(std::span<const std::uint8_t> page) {
  constexpr std::array<std::uint8_t, 4> zeroField{};
  // The four checksum bytes are fed as zeros because the sum was taken before they were written.
  std::uint32_t crc = feed(0, page.first(oggPageCrcOffset));
  crc = feed(crc, zeroField);
  return feed(crc, page.subspan(oggPageCrcOffset + zeroField.size()));
}

}  // namespace orvicel
