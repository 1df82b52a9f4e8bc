// The marker segments of a JPEG picture's header, walked in order up to the
// scan: what the thumbnails read (the Exif segment, the frame header) is
// found without decoding anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

struct JpegSegment {
  std::uint8_t marker = 0;
  std::span<const std::byte> body;  // behind the marker and its length field
  std::size_t bodyAt = 0;           // where the body lies in the picture's bytes
};

// The segment after the one that ended at `at` (2 for the first, behind
// FF D8), with `at` moved behind it; fill bytes before a marker are skipped.
// None at the scan or the picture's end, on bytes that are no marker, or on
// a length that does not fit.
std::optional<JpegSegment> nextJpegSegment(std::span<const std::byte> jpeg, std::size_t& at);

// The first segment before the scan for which `wanted` holds, among the
// first 64 (pictures carry a handful; a walk over damaged bytes stops
// there). None when the bytes do not begin as a JPEG (FF D8).
template <typename Wanted>
std::optional<JpegSegment> findJpegSegment(std::span<const std::byte> jpeg, Wanted wanted) {
  constexpr int mostSegments = 64;
  if (jpeg.size() < 4 || jpeg[0] != std::byte{0xFF} || jpeg[1] != std::byte{0xD8}) return std::nullopt;
  std::size_t at = 2;
  for (int walked = 0; walked < mostSegments; ++walked) {
    const std::optional<JpegSegment> segment = nextJpegSegment(jpeg, at);
    if (!segment) return std::nullopt;
    if (wanted(*segment)) return segment;
  }
  return std::nullopt;
}

}  // namespace orvicel
