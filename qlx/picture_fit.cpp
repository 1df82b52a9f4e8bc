/*
 * Works out where a picture lands inside a box, checks sizes against the pixel limit, and writes a
 * 24-bit BMP file image and reads back its length. The writer lays out a 14-byte file header and a
 * 40-byte info header in little-endian order through put16 and put32, then the pixel rows bottom
 * up. bmpFileImageLength reads back the total-size field that the writer stores at offset 2.
 */
#include "qlx/picture_fit.h"

#include <algorithm>

namespace orvicel::pictures {

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;

// Writes the low 16 bits little-endian; the caller keeps at+1 inside out.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  put16(out, at, value & 0xFFFF);
  put16(out, at + 2, value >> 16);
}

}  // namespace

PixelRect fitIntoBox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
  // Scale by the tighter side, in 64-bit so that huge pictures cannot overflow.
  std::int64_t width = pictureWidth;
  std::int64_t height = pictureHeight;
  // A picture that already fits keeps its size and is only centred.
  if (width > boxWidth || height > boxHeight) {
    // Cross-multiplying compares the two aspect ratios without dividing. Take a 400x100 picture in
    // a 200x200 box: 400*200 > 100*200, so width is the tighter side, height becomes 100*200/400 =
    // 50 and width 200, with left 0 and top 75.
    if (width * boxHeight > height * boxWidth) {
      // The floor of 1 keeps a very thin picture at least one pixel tall.
      height = std::max<std::int64_t>(1, height * boxWidth / width);
      width = boxWidth;
    } else {
      width = std::max<std::int64_t>(1, width * boxHeight / height);
      height = boxHeight;
    }
  }
  PixelRect rect;
  rect.width = static_cast<int>(width);
  rect.height = static_cast<int>(height);
  rect.left = (boxWidth - rect.width) / 2;
  rect.top = (boxHeight - rect.height) / 2;
  return rect;
}

bool isAcceptablePictureSize(std::int64_t width, std::int64_t height) {
  // Both sides must be positive; their product is compared as unsigned 64-bit.
  return width > 0 && height > 0 && static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= maxPicturePixels;
}

std::vector<std::uint8_t> bmpFileImage(int width, int height, std::span<const std::uint32_t> topDownArgb) {
  // Each row holds 3 bytes per pixel, rounded up to a multiple of four: width 5 gives 15 bytes,
  // padded to 16. The padding stays zero from the vector's fill.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> out(fileHeaderSize + infoHeaderSize + pixelBytes, 0);
  out[0] = 'B';
  out[1] = 'M';
  put32(out, 2, static_cast<std::uint32_t>(out.size()));
  // The pixels start right after the two headers, at 54.
  put32(out, 10, fileHeaderSize + infoHeaderSize);
  put32(out, 14, infoHeaderSize);
  put32(out, 18, static_cast<std::uint32_t>(width));
  put32(out, 22, static_cast<std::uint32_t>(height));  // positive: rows bottom up
  put16(out, 26, 1);
  put16(out, 28, 24);
  put32(out, 34, static_cast<std::uint32_t>(pixelBytes));
  for (int y = 0; y < height; ++y) {
    // Source row y is written to file row height-1-y, so row 0 of a 3-row picture goes last in the
    // file.
    std::size_t at = fileHeaderSize + infoHeaderSize + rowBytes * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = topDownArgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      // Blue, green and red are stored in that order from the low three bytes of 0xAARRGGBB, and
      // alpha is dropped.
      out[at++] = static_cast<std::uint8_t>(pixel);
      out[at++] = static_cast<std::uint8_t>(pixel >> 8);
      out[at++] = static_cast<std::uint8_t>(pixel >> 16);
    }
  }
  return out;
}

std::uint32_t bmpFileImageLength(std::span<const std::uint8_t> bytes) {
  // Fewer than 14 bytes, or no "BM" signature, gives 0.
  if (bytes.size() < fileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return 0;
  return static_cast<std::uint32_t>(bytes[2]) | static_cast<std::uint32_t>(bytes[3]) << 8 |
         static_cast<std::uint32_t>(bytes[4]) << 16 | static_cast<std::uint32_t>(bytes[5]) << 24;
}

}  // namespace orvicel::pictures
