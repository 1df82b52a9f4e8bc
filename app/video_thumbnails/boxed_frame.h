// A decoded picture scaled into a thumbnail box: the size that keeps its
// aspect ratio, the test that tells a blank frame (black, white or one flat
// colour) from one worth showing, the black canvas the picture is centred
// on, and the 24-bit BMP file image the canvas becomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/video_thumbnails/thumbnail_box.h"

namespace orvicel {

// Bounds of what is decoded and allocated: a frame's sides, its pixels,
// and the bytes of a scaled picture or a canvas.
inline constexpr int maxFrameSide = 4'096;
inline constexpr std::int64_t maxFramePixels = 16'777'216;
inline constexpr std::int64_t maxPictureBytes = 75'497'472;

// Whether an RGB24 picture or canvas of this size is not empty and within
// the byte bound.
bool pictureSizeAllowed(ThumbnailBox size);

// Whether a frame of this size is within the bounds above.
bool frameSizeAllowed(int width, int height);

// The largest size of the source's aspect ratio that fits the box, each
// side rounded down to an even number; a side may come out 0 for a very
// thin source. Zero or negative inputs give {0, 0}.
ThumbnailBox fitSizeKeepAspect(int sourceWidth, int sourceHeight, ThumbnailBox box);

// Whether RGB24 pixels (width x height, rows packed) count as blank: a mean
// luma of every 4th pixel below 25 or above 230, or a deviation below 12.
// An empty picture, or fewer pixels than the size needs, counts as blank.
bool isBlankFrame(std::span<const std::uint8_t> rgb, int width, int height);

// Places a packed RGB24 picture of `size` in the middle of a black canvas
// of `box` (rows packed); the picture must fit the box.
std::vector<std::uint8_t> centreOnCanvas(std::span<const std::uint8_t> rgb, ThumbnailBox size, ThumbnailBox box);

// The BMP file image of packed RGB24 pixels: a 54-byte header with a
// negative height (top row first), rows in blue-green-red order padded to 4
// bytes. None for a size that is not positive, pixels fewer than the size
// needs, or an image beyond the picture bound.
std::optional<std::vector<std::byte>> makeBmpFromRgb(std::span<const std::uint8_t> rgb, int width, int height);

}  // namespace orvicel
