// Arithmetic of pictures shared by the picture library and the program:
// fitting a picture into a box, the size limit, and the layout of a BMP
// file image. Portable C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvicel::pictures {

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Where a picture of the given size lands in a box: aspect kept, never
// enlarged, centred. An empty picture or box gives an empty rectangle.
PixelRect fitIntoBox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

// Pictures larger than this many pixels are refused: a damaged or hostile
// file must not make the program allocate gigabytes.
inline constexpr std::uint64_t maxPicturePixels = 64ULL * 1024 * 1024;
bool isAcceptablePictureSize(std::int64_t width, std::int64_t height);

// A BMP file image of 24-bit pixels: file header, info header, rows bottom
// up, each padded to four bytes. `topDownArgb` holds width x height pixels
// 0xAARRGGBB whose alpha is ignored.
std::vector<std::uint8_t> bmpFileImage(int width, int height, std::span<const std::uint32_t> topDownArgb);

// The byte count a BMP file image claims for itself (bfSize), or 0 when the
// bytes do not start one: how a stored thumbnail's length is read back.
std::uint32_t bmpFileImageLength(std::span<const std::uint8_t> bytes);

}  // namespace orvicel::pictures
