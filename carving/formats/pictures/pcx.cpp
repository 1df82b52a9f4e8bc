/*
 * Recognises and sizes PCX pictures. windowOf and the plane and line-length fields give the number
 * of decoded bytes, and analysePcx walks run-length codes until that many are produced, then adds
 * the palette when its marker follows. isPcxHeader checks the same fields without decoding.
 */
#include "carving/formats/pictures/pcx.h"

#include <algorithm>
#include <optional>

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"
#include "core/ceil_div.h"

namespace orvicel {

namespace {

constexpr std::uint64_t pcxHeaderBytes = 128;
constexpr std::uint32_t largestSide = 10'000;
constexpr std::uint32_t runReadAhead = 16'384;
constexpr std::uint32_t runStretch = 4'096;
constexpr std::uint8_t paletteMarker = 0x0C;
constexpr std::uint64_t paletteBytes = 1 + 768;

struct PcxWindow {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The picture's window; none when a side is empty, inverted or too long.
std::optional<PcxWindow> windowOf(std::span<const std::uint8_t> header) {
  const std::uint32_t xMin = littleEndianAt<std::uint16_t>(header, 4);
  const std::uint32_t yMin = littleEndianAt<std::uint16_t>(header, 6);
  const std::uint32_t xMax = littleEndianAt<std::uint16_t>(header, 8);
  const std::uint32_t yMax = littleEndianAt<std::uint16_t>(header, 10);
  if (xMax < xMin || yMax < yMin) return std::nullopt;
  // Bounds are inclusive, so xMin 0 and xMax 639 give a width of 640.
  const PcxWindow window{xMax - xMin + 1, yMax - yMin + 1};
  if (window.width > largestSide || window.height > largestSide) return std::nullopt;
  return window;
}

// The plane count is byte 65, or 0 when the header is too short to hold it.
std::uint32_t planesOf(std::span<const std::uint8_t> header) { return header.size() > 65 ? header[65] : 0; }
std::uint32_t bytesPerLineOf(std::span<const std::uint8_t> header) { return littleEndianAt<std::uint16_t>(header, 66); }

}  // namespace

bool isPcxHeader(std::span<const std::uint8_t> unit) {
  if (unit.size() < pcxHeaderBytes || unit[64] != 0) return false;
  const auto window = windowOf(unit);
  const std::uint32_t planes = planesOf(unit);
  if (!window || planes == 0 || planes > 4) return false;
  const std::uint64_t bitsPerPixel = unit[3];
  // Each line must hold the window's width at the stated bits per pixel: 640 pixels at 1 bit need
  // at least 80 bytes.
  return bytesPerLineOf(unit) >= ceilDiv(window->width * bitsPerPixel, 8);
}

RawSize analysePcx(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto header = hit.next(0, pcxHeaderBytes);
  const auto window = windowOf(header);
  if (!window) return rawSizeRejected;
  // For example, 80 bytes per line, 4 planes and 480 lines give 153600 bytes to decode.
  std::uint64_t decodedLeft = std::uint64_t{bytesPerLineOf(header)} * planesOf(header) * window->height;
  if (decodedLeft == 0) return rawSizeRejected;
  // Only version 5 with 8 bits and one plane looks for a trailing palette.
  const bool palette = header[1] == 5 && header[3] == 8 && planesOf(header) == 1;

  // The runs are decoded a readable stretch at a time, one step each: a
  // step per byte would end large pictures long before their last line.
  std::uint64_t position = pcxHeaderBytes;
  while (decodedLeft > 0) {
    const auto stretch = hit.stretch(position, runStretch, runReadAhead);
    if (stretch.empty() || !hit.step()) return hit.estimated(position);
    std::size_t used = 0;
    while (used < stretch.size() && decodedLeft > 0) {
      const std::uint8_t code = stretch[used];
      // A code of 0xC0 or more repeats the next byte by its low six bits; any other code is one
      // literal byte.
      const bool repeated = code >= 0xC0;
      if (repeated && used + 1 == stretch.size()) break;  // its value byte lies in the next stretch
      // The min keeps decodedLeft from wrapping when the last run overshoots.
      decodedLeft -= std::min<std::uint64_t>(decodedLeft, repeated ? code & 0x3F : 1);
      used += repeated ? 2 : 1;
    }
    if (used == 0) return hit.estimated(position);
    position += used;
  }
  if (palette) {
    const auto marker = hit.next(position, 1);
    if (!marker.empty() && marker[0] == paletteMarker) return hit.verified(position + paletteBytes);
  }
  return hit.withinVolume(position);
}

}  // namespace orvicel
