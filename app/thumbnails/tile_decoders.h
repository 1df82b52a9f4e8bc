// Which decoder draws a tile of each picture format, fastest first: the
// program has two, FFmpeg (linked for the video frames: JPEG, decoded at a
// reduced scale; PNG where its build has the decoder) and the picture
// library qlx.dll (GDI+: JPEG, PNG, GIF, BMP, TIFF, ICO, ...). Timed on the
// same camera JPEGs under Wine, FFmpeg's reduced-scale decode is several
// times faster than GDI+'s whole decode; a PNG is decoded whole by either,
// and the program's FFmpeg has no PNG decoder, so the library draws it. The
// other decoder is the fallback for a picture the first one refuses.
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
