// The JPEG pictures a camera RAW or TIFF file carries inside it (a small
// thumbnail, a screen-sized and often a full-sized preview), found whole:
// each from its start mark through its segments and entropy-coded data to
// its end mark, so that a thumbnail inside a preview's Exif segment is not
// taken for the preview's end. The tiles and the miniature recovery take
// the largest.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "app/thumbnails/jpeg_frame_size.h"

namespace orvicel {

struct EmbeddedJpeg {
  std::size_t offset = 0;  // of its FF D8 in the bytes searched
  std::size_t length = 0;  // through its FF D9
  PixelSize size;
};

// The length of the whole JPEG at the start of `bytes` (through its end
// mark), when its segments lead to a frame header and a scan whose data
// ends with the end mark inside `bytes`; none otherwise.
std::optional<std::size_t> wholeJpegLength(std::span<const std::byte> bytes);

// The largest (by pixels) whole JPEG that starts in `bytes`; none when no
// start mark leads to a whole picture. Bounded: at most a fixed number of
// start marks are followed.
std::optional<EmbeddedJpeg> largestEmbeddedJpeg(std::span<const std::byte> bytes);

}  // namespace orvicel
