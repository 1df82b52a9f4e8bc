// Which decoder draws a tile of each picture format, fastest first: the
// program has two, FFmpeg (linked for the video frames; JPEG at a reduced
// scale, PNG) and the picture library qlx.dll (GDI+: JPEG, PNG, GIF, BMP,
// TIFF, ICO, ...). Measured on the same camera JPEGs under Wine, FFmpeg's
// reduced-scale JPEG decode is many times faster than GDI+'s full decode;
// for PNG both decode whole and GDI+ is not slower. The other decoder is
// the fallback for a picture the first one refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvicel {

enum class TilePictureFormat : std::uint8_t { jpeg, png, other };

// By the picture's first bytes.
TilePictureFormat tilePictureFormatOf(std::span<const std::byte> picture);

enum class TileDecoder : std::uint8_t { ffmpeg, pictureLibrary };

// The decoders to try for a picture of `format`, in order.
std::vector<TileDecoder> tileDecoderOrder(TilePictureFormat format);

}  // namespace orvicel
