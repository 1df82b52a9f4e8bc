// The thumbnail a camera puts in the Exif segment of its JPEG pictures
// (IFD1's JPEG, usually 160x120): a tile can be drawn from it without
// decoding the whole picture, which for a 12-megapixel photo costs about
// fifty times as much.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace orvicel {

struct ExifThumbnail {
  std::size_t offset;  // in the picture's bytes
  std::size_t length;
};

// The thumbnail of a JPEG picture's Exif segment, when the segment comes
// before the picture's scan, names one (in either byte order) and holds it
// whole, and it begins as a JPEG (FF D8). None otherwise.
std::optional<ExifThumbnail> exifThumbnailOf(std::span<const std::byte> jpeg);

}  // namespace orvicel
