// Fuzzes the check of a BMP file image before the painter draws it: a
// picture it takes must have every pixel row it claims inside its bytes,
// whatever the header says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/thumbnail_view/tile_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = orvicel::tilePictureFromBmp(std::span<const std::uint8_t>(data, size));
  if (!picture) return 0;
  const std::uint64_t rows = static_cast<std::uint64_t>(picture->height < 0 ? -std::int64_t{picture->height}
                                                                           : std::int64_t{picture->height});
  const std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(picture->width)} * picture->bitsPerPixel + 31) / 32 * 4;
  if (picture->pixelOffset + stride * rows > picture->bmp.size()) std::abort();
  // The painter reads the header and the last pixel byte.
  volatile std::uint8_t last = picture->pixels()[stride * rows - 1];
  volatile std::uint8_t header = picture->info()[39];
  (void)last;
  (void)header;
  return 0;
}
