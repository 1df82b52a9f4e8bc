/*
 * Counts colours by packing each pixel's three bytes into one 24-bit key in a hash set, after
 * clipping the region to the image.
 */
#include "tests/gui/harness/rgb_image.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace orvicel::test::gui {

std::size_t countDistinctColours(const RgbImage& image, const PixelRegion& region) {
  // The size check keeps the row pointer arithmetic inside the buffer.
  if (!image.hasConsistentSize()) {
    throw std::invalid_argument("image pixel buffer does not match its size");
  }
  // In a 100 by 50 image, left 90 and width 20 give right 100; a region starting past the edge
  // yields no pixels and a count of 0.
  const std::uint32_t left = std::min(region.left, image.width);
  const std::uint32_t top = std::min(region.top, image.height);
  const std::uint32_t right = left + std::min(region.width, image.width - left);
  const std::uint32_t bottom = top + std::min(region.height, image.height - top);

  std::unordered_set<std::uint32_t> colours;
  for (std::uint32_t y = top; y < bottom; ++y) {
    const std::uint8_t* pixel = image.pixels.data() + y * image.rowBytes() + left * RgbImage::kBytesPerPixel;
    for (std::uint32_t x = left; x < right; ++x, pixel += RgbImage::kBytesPerPixel) {
      colours.insert(std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2]);
    }
  }
  return colours.size();
}

std::size_t countDistinctColours(const RgbImage& image) {
  return countDistinctColours(image, PixelRegion{0, 0, image.width, image.height});
}

}  // namespace orvicel::test::gui
