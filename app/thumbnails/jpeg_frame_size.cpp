#include "app/thumbnails/jpeg_frame_size.h"

#include <cstdint>

#include "app/thumbnails/jpeg_segments.h"

namespace orvicel {
namespace {

int frameBigEndian16(std::span<const std::byte> bytes, std::size_t at) {
  return std::to_integer<int>(bytes[at]) << 8 | std::to_integer<int>(bytes[at + 1]);
}

bool isFrameHeader(const JpegSegment& segment) {
  // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning)
  // share the range without being frames.
  const std::uint8_t marker = segment.marker;
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

std::optional<PixelSize> jpegFrameSize(std::span<const std::byte> jpeg) {
  const std::optional<JpegSegment> frame = findJpegSegment(jpeg, isFrameHeader);
  // Precision, height, width.
  if (!frame || frame->body.size() < 5) return std::nullopt;
  const PixelSize size{frameBigEndian16(frame->body, 3), frameBigEndian16(frame->body, 1)};
  if (size.width == 0 || size.height == 0) return std::nullopt;
  return size;
}

}  // namespace orvicel
