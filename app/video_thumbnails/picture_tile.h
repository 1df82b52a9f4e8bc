// A JPEG or PNG picture decoded by FFmpeg into a tile: fitted into the box
// exactly as the picture library fits it (aspect kept, never enlarged,
// centred on the background), so that a tile looks the same whichever
// decoder made it. A JPEG is decoded at the smallest of its reduced scales
// (1/2, 1/4, 1/8) that still covers the fitted size: a 12-megapixel photo
// for a 192 x 144 tile decodes at 1/8, from its DC coefficients alone
// where its coding allows (jpeg_eighth_scale), else by FFmpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/thumbnails/tile_decoders.h"
#include "app/video_thumbnails/thumbnail_box.h"

namespace orvicel {

// The tile as a 24-bit BMP file image of exactly the box, the picture on
// `background` (0x00BBGGRR); none when FFmpeg does not decode the bytes or
// the picture is beyond the size bounds. Each call owns its FFmpeg objects,
// so threads may decode at once.
std::optional<std::vector<std::byte>> decodePictureTile(std::span<const std::byte> picture, ThumbnailBox box,
                                                        std::uint32_t background);

}  // namespace orvicel
