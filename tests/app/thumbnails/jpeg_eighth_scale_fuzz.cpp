// The DC-only JPEG decode over hostile bytes: it ends, and a picture it
// gives has planes that hold every sample its size names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/thumbnails/jpeg_eighth_scale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  if (const auto picture = orvicel::decodeJpegAtEighthScale(bytes)) {
    if (picture->width <= 0 || picture->height <= 0 || picture->planeCount < 1 || picture->planeCount > 3) std::abort();
    const orvicel::EighthScalePlane& luma = picture->planes[0];
    if (luma.stride < picture->width ||
        luma.samples.size() < static_cast<std::size_t>(luma.stride) * static_cast<std::size_t>(picture->height)) {
      std::abort();
    }
  }
  return 0;
}
