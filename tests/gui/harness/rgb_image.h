// An 8-bit RGB picture in memory: what a window capture becomes and what the
// PNG writer stores. Portable C++, no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvicel::test::gui {

struct RgbImage {
  static constexpr std::size_t kBytesPerPixel = 3;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Rows from top to bottom, each pixel red, green, blue; rows are not padded.
  std::vector<std::uint8_t> pixels;

  std::size_t rowBytes() const { return std::size_t{width} * kBytesPerPixel; }
  bool hasConsistentSize() const { return pixels.size() == rowBytes() * height; }
};

// A rectangle of pixels, by its top-left corner and its size.
struct PixelRegion {
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// How many different colours the region (clipped to the image) holds. A
// drawn window with text has dozens; a blank or unpainted one has one or two.
std::size_t countDistinctColours(const RgbImage& image, const PixelRegion& region);
std::size_t countDistinctColours(const RgbImage& image);

}  // namespace orvicel::test::gui
