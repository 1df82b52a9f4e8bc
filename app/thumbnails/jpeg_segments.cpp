/*
 * Walks a JPEG's marker segments one call at a time. Each call reads a big-endian length that
 * counts its own two bytes, returns the body behind it and moves `at` to the next marker.
 */
#include "app/thumbnails/jpeg_segments.h"

namespace orvicel {
namespace {

std::size_t segmentByteAt(std::span<const std::byte> bytes, std::size_t at) { return std::to_integer<std::size_t>(bytes[at]); }

constexpr std::uint8_t startOfScan = 0xDA;
constexpr std::uint8_t endOfImage = 0xD9;

}  // namespace

std::optional<JpegSegment> nextJpegSegment(std::span<const std::byte> jpeg, std::size_t& at) {
  while (at < jpeg.size() && jpeg.size() - at >= 4) {
    if (segmentByteAt(jpeg, at) != 0xFF) return std::nullopt;
    const auto marker = static_cast<std::uint8_t>(segmentByteAt(jpeg, at + 1));
    if (marker == 0xFF) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (marker == startOfScan || marker == endOfImage) return std::nullopt;
    const std::size_t length = segmentByteAt(jpeg, at + 2) << 8 | segmentByteAt(jpeg, at + 3);
    // A length of 2 is an empty body; the right side is the number of bytes left after the marker.
    if (length < 2 || length > jpeg.size() - at - 2) return std::nullopt;
    const JpegSegment segment{marker, jpeg.subspan(at + 4, length - 2), at + 4};
    at += 2 + length;
    return segment;
  }
  return std::nullopt;
}

}  // namespace orvicel
