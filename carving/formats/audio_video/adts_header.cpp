#include "carving/formats/audio_video/adts_header.h"

namespace orvicel {

bool isAdtsHeader(std::span<const std::uint8_t> header, std::uint32_t available) {
  if (header.size() < 7) return false;
  if (header[0] != 0xFF || header[1] < 0xF0 || (header[1] & 0x06) != 0) return false;
  if (header[2] >= 0xC0) return false;
  const unsigned rateIndex = (header[2] >> 2) & 0x0F;
  if (rateIndex > 11) return false;
  const std::uint32_t frameLength = (header[3] & 0x03u) << 11 | header[4] << 3 | header[5] >> 5;
  const std::uint32_t headerLength = (header[1] & 0x01) != 0 ? 7 : 9;
  return frameLength >= headerLength && frameLength <= available;
}

}  // namespace orvicel
