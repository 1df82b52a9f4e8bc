#include "app/thumbnails/jpeg_frame_size.h"

#include <cstdint>

namespace orvicel {
namespace {

// Segments walked before the frame header: pictures carry a handful (Exif,
// ICC profile, tables); a walk over damaged bytes stops here.
constexpr int mostSegments = 64;

std::uint32_t byteAt(std::span<const std::byte> bytes, std::size_t at) {
  return std::to_integer<std::uint32_t>(bytes[at]);
}

std::uint32_t bigEndian16(std::span<const std::byte> bytes, std::size_t at) {
  return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

bool isFrameHeader(std::uint32_t marker) {
  // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning)
  // share the range without being frames.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

std::optional<PixelSize> jpegFrameSize(std::span<const std::byte> jpeg) {
  if (jpeg.size() < 4 || byteAt(jpeg, 0) != 0xFF || byteAt(jpeg, 1) != 0xD8) return std::nullopt;
  std::size_t at = 2;
  for (int segment = 0; segment < mostSegments && jpeg.size() - at >= 4; ++segment) {
    if (byteAt(jpeg, at) != 0xFF) return std::nullopt;
    const std::uint32_t marker = byteAt(jpeg, at + 1);
    if (marker == 0xFF) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;
    const std::size_t length = bigEndian16(jpeg, at + 2);
    if (length < 2 || length > jpeg.size() - at - 2) return std::nullopt;
    if (isFrameHeader(marker)) {
      // Length, precision, height, width.
      if (length < 7) return std::nullopt;
      const PixelSize size{static_cast<int>(bigEndian16(jpeg, at + 7)), static_cast<int>(bigEndian16(jpeg, at + 5))};
      if (size.width == 0 || size.height == 0) return std::nullopt;
      return size;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace orvicel
