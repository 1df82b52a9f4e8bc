/*
 * Reads an ADTS frame header into a length and a duration; isAdtsHeader runs the same parse and
 * then narrows the profile and the rate.
 */
#include "carving/formats/audio_video/adts_header.h"

#include <array>

namespace orvicel {

namespace {

constexpr std::array<std::uint32_t, 13> sampleRates{96'000, 88'200, 64'000, 48'000, 44'100, 32'000, 24'000,
                                                    22'050, 16'000, 12'000, 11'025, 8'000,  7'350};
constexpr unsigned reservedProfile = 3;
constexpr unsigned lowestDispatchedRateIndex = 11;
// The profile whose frames the stream clock counts at a quarter length.
constexpr unsigned quarterFrameProfile = 2;

unsigned rateIndexOf(std::span<const std::uint8_t> header) { return (header[2] >> 2) & 0x0F; }

}  // namespace

AdtsFrame parseAdtsHeader(std::span<const std::uint8_t> header, std::uint32_t available) {
  if (header.size() < 7) return {};
  if (header[0] != 0xFF || header[1] < 0xF0 || (header[1] & 0x06) != 0) return {};
  const unsigned rateIndex = rateIndexOf(header);
  if (rateIndex >= sampleRates.size()) return {};
  // Thirteen bits across three bytes: header[3] & 3 = 0, header[4] = 46 and header[5] = 0x20 give
  // 46 * 8 + 1 = 369 bytes.
  const std::uint32_t frameLength = (header[3] & 0x03u) << 11 | header[4] << 3 | header[5] >> 5;
  const std::uint32_t headerLength = (header[1] & 0x01) != 0 ? 7 : 9;
  if (frameLength < headerLength || frameLength > available) return {};
  // At 44,100 Hz a frame lasts 1,024,000,000 / 44,100 = 23,219 microseconds, or 5,804 in the
  // quarter profile; the division truncates.
  const std::uint32_t ticks = (header[2] >> 6) == quarterFrameProfile ? 256'000'000 : 1'024'000'000;
  return {frameLength, ticks / sampleRates[rateIndex]};
}

bool isAdtsHeader(std::span<const std::uint8_t> header, std::uint32_t available) {
  // parseAdtsHeader runs first, so header[2] is read only once seven bytes are known to be there.
  return parseAdtsHeader(header, available).valid() && (header[2] >> 6) != reservedProfile &&
         rateIndexOf(header) <= lowestDispatchedRateIndex;
}

}  // namespace orvicel
