#include "carving/formats/pictures/bmp.h"

#include <algorithm>
#include <array>

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"

namespace orvicel {

namespace {

constexpr std::size_t fileHeaderBytes = 14;
constexpr std::uint32_t farthestPixelData = 4'096;
constexpr std::uint32_t largestBitmap = 0x3200000;
// A stated size no larger than the headers says nothing; the hit is kept
// with a guess.
constexpr std::uint32_t smallestStatedSize = 40;
constexpr RawSize guessedSize = 0x500000;

// Information header sizes: OS/2 1.x (12), OS/2 2.x (16, 64), Windows 3
// (40), its bit-field variants (52, 56) and versions 4 (108) and 5 (124).
constexpr std::array<std::uint32_t, 8> informationHeaderSizes{12, 16, 40, 52, 56, 64, 108, 124};
constexpr std::array<std::uint16_t, 7> bitDepths{1, 2, 4, 8, 16, 24, 32};

template <typename Array, typename Value>
bool isListed(const Array& values, Value value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

bool isBmpHeader(std::span<const std::uint8_t> unit) {
  const auto informationBytes = littleEndianAt<std::uint32_t>(unit, 14);
  if (!isListed(informationHeaderSizes, informationBytes)) return false;
  const auto pixelData = littleEndianAt<std::uint32_t>(unit, 10);
  if (pixelData < fileHeaderBytes + informationBytes || pixelData > farthestPixelData) return false;
  // The OS/2 1.x header has 16-bit dimensions; the others 32-bit ones.
  const bool core = informationBytes == 12;
  const std::uint32_t width = core ? littleEndianAt<std::uint16_t>(unit, 18) : littleEndianAt<std::uint32_t>(unit, 18);
  const std::uint32_t height = core ? littleEndianAt<std::uint16_t>(unit, 20) : littleEndianAt<std::uint32_t>(unit, 22);
  const std::size_t planes = core ? 22 : 26;
  return width != 0 && height != 0 && littleEndianAt<std::uint16_t>(unit, planes) == 1 &&
         isListed(bitDepths, littleEndianAt<std::uint16_t>(unit, planes + 2));
}

RawSize analyseBmp(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto header = hit.next(0, 6);
  const auto stated = littleEndianAt<std::uint32_t>(header, 2);
  if (stated <= smallestStatedSize) return hit.estimated(guessedSize);
  if (stated > largestBitmap) return rawSizeRejected;
  return hit.withinVolume(stated);
}

}  // namespace orvicel
