// A tile's picture: a BMP file image (24 or 32 bits, as the picture
// decoder and the video frame maker give it), checked once when it is made
// so that the painter draws from a known header.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace orvicel {

struct TilePicture {
  std::vector<std::uint8_t> bmp;
  std::int32_t width = 0;
  std::int32_t height = 0;   // negative for a top-down picture, as in the header
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t pixelOffset = 0;  // of the pixels in `bmp`

  // The header (BITMAPINFOHEADER) that starts at byte 14.
  const std::uint8_t* info() const { return bmp.data() + 14; }
  const std::uint8_t* pixels() const { return bmp.data() + pixelOffset; }
};

// A copy of a BMP file image as a tile picture; null when it is not an
// uncompressed 24- or 32-bit picture whose pixels all lie inside the bytes,
// or larger than `maxSide` on a side.
std::shared_ptr<const TilePicture> tilePictureFromBmp(std::span<const std::uint8_t> bmp, std::int32_t maxSide = 4096);

}  // namespace orvicel
