// Which bytes of a JPEG picture a tile is decoded from. Decoding a camera
// photo of 12 megapixels for a tile of 192x144 costs about fifty times what
// decoding the thumbnail the camera stored in its Exif segment costs, so a
// tile takes that thumbnail wherever it looks as good as the picture would:
//
// - the thumbnail is whole: its frame header is readable and it ends with
//   its end mark (zero padding after it allowed);
// - it has the picture's shape (width to height within 3%): cameras that
//   shoot 3:2 often store a 4:3 thumbnail with black bands, which would show
//   in the tile;
// - it is at least 4/5 of the picture's size in the box in each direction,
//   so it is enlarged by at most a quarter (a 160x120 thumbnail serves the
//   192x144 tile).
//
// Everything else, and a thumbnail the decoder then refuses, is drawn from
// the whole picture. Bigger views (the hover preview) use the whole picture.
#pragma once

#include <cstddef>
#include <span>

namespace orvicel {

enum class TileJpegSource { wholePicture, exifThumbnail };

struct TileJpeg {
  TileJpegSource source = TileJpegSource::wholePicture;
  std::span<const std::byte> bytes;  // what to decode: `jpeg` or a part of it
};

// The bytes of `jpeg` to decode for a picture fitted in a box of
// `boxWidth` x `boxHeight` pixels; the whole of `jpeg` unless its Exif
// thumbnail passes the tests above.
TileJpeg tileJpegSource(std::span<const std::byte> jpeg, int boxWidth, int boxHeight);

}  // namespace orvicel
