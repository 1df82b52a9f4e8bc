// Where a TIFF file ends, told by its structure alone: the farthest byte
// that its directories, their value arrays, strips, tiles, JPEG streams,
// free ranges, sub-images and EXIF, GPS and interoperability directories
// name. Writers lay these out in any order (libtiff and ImageMagick put
// IFD0 behind the image data), so no single part marks the end.
#pragma once

#include <cstdint>
#include <optional>

#include "carving/formats/pictures/hit_reader.h"

namespace orvicel {

// The TIFF's size from the hit's start, or none when a part of its
// structure cannot be read, lies past the volume, is named without its
// length, loops, or goes beyond the walk's limits: a TIFF that its own
// structure does not size is left to the camera item, which the next file
// ends.
std::optional<std::uint64_t> tiffExtent(HitReader& hit, bool bigEndian, std::uint32_t firstDirectory);

}  // namespace orvicel
