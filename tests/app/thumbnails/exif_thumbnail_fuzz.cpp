// The Exif thumbnail finder over hostile bytes: it ends, and what it finds
// lies inside the picture and begins as a JPEG.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/thumbnails/exif_thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> jpeg(reinterpret_cast<const std::byte*>(data), size);
  if (const auto thumbnail = orvicel::exifThumbnailOf(jpeg)) {
    if (thumbnail->offset > size || thumbnail->length > size - thumbnail->offset || thumbnail->length < 2 ||
        data[thumbnail->offset] != 0xFF || data[thumbnail->offset + 1] != 0xD8) {
      std::abort();
    }
  }
  return 0;
}
