// The Exif thumbnail finder and the tile's choice of bytes over hostile
// bytes: they end, what the finder finds lies inside the picture and
// begins as a JPEG, and the tile's bytes are the picture or a part of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "app/thumbnails/exif_thumbnail.h"
#include "app/thumbnails/jpeg_frame_size.h"
#include "app/thumbnails/tile_jpeg_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> jpeg(reinterpret_cast<const std::byte*>(data), size);
  if (const auto thumbnail = orvicel::exifThumbnailOf(jpeg)) {
    if (thumbnail->offset > size || thumbnail->length > size - thumbnail->offset || thumbnail->length < 2 ||
        data[thumbnail->offset] != 0xFF || data[thumbnail->offset + 1] != 0xD8) {
      std::abort();
    }
  }
  if (const auto frame = orvicel::jpegFrameSize(jpeg)) {
    if (frame->width <= 0 || frame->height <= 0) std::abort();
  }
  for (const auto& [width, height] : {std::pair{192, 144}, std::pair{97, 203}, std::pair{1, 65535}}) {
    const orvicel::TileJpeg tile = orvicel::tileJpegSource(jpeg, width, height);
    if (tile.bytes.data() < jpeg.data() || tile.bytes.data() + tile.bytes.size() > jpeg.data() + jpeg.size()) {
      std::abort();
    }
  }
  return 0;
}
