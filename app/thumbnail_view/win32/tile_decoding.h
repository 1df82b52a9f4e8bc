// A picture's tile drawn by one of the program's two decoders, FFmpeg or
// the picture library qlx.dll, or by the first of them that draws it in the
// order tileDecoderOrder gives for its format. Both fit the picture into
// the box the same way, so a tile looks the same whichever drew it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/thumbnails/tile_decoders.h"

namespace orvicel::win32 {

// The tile as a BMP file image of width x height on `background`
// (0x00BBGGRR); empty when the decoder cannot draw it (the library is
// missing, the bytes are no picture it knows). `extension` is the
// library's hint.
std::vector<std::byte> tileByDecoder(TileDecoder decoder, const std::string& extension,
                                     std::span<const std::byte> bytes, int width, int height,
                                     std::uint32_t background);

// The tile by the first decoder of the format's order that draws it.
std::vector<std::byte> drawnTile(const std::string& extension, std::span<const std::byte> bytes, int width, int height,
                                 std::uint32_t background);

// Starts the picture library's decoder ahead of the first tile.
void warmUpPictureLibrary();

}  // namespace orvicel::win32
