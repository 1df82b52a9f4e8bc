// A JPEG's width and height, read from its frame header without decoding:
// the tiles compare a picture with its camera thumbnail by them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace orvicel {

struct PixelSize {
  int width = 0;
  int height = 0;
};

// The size the frame header (SOF0 to SOF15) gives, when the segments from
// the start lead there before the scan and the size is not zero. None for
// bytes that do not begin as a JPEG or whose segments run out.
std::optional<PixelSize> jpegFrameSize(std::span<const std::byte> jpeg);

}  // namespace orvicel
