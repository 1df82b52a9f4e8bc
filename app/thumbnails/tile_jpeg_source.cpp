#include "app/thumbnails/tile_jpeg_source.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "app/thumbnails/exif_thumbnail.h"
#include "app/thumbnails/jpeg_frame_size.h"

namespace orvicel {
namespace {

// Whether the JPEG ends with its end mark, past any zero bytes a camera
// padded its thumbnail with: a thumbnail cut short would be drawn half grey.
bool endsWhole(std::span<const std::byte> jpeg) {
  std::size_t end = jpeg.size();
  while (end > 0 && jpeg[end - 1] == std::byte{0}) --end;
  return end >= 4 && jpeg[end - 2] == std::byte{0xFF} && jpeg[end - 1] == std::byte{0xD9};
}

bool sameShape(PixelSize a, PixelSize b) {
  // a.w / a.h against b.w / b.h, cross-multiplied: within 3%.
  const std::int64_t left = std::int64_t{a.width} * b.height;
  const std::int64_t right = std::int64_t{b.width} * a.height;
  const std::int64_t difference = left > right ? left - right : right - left;
  return difference * 100 <= std::max(left, right) * 3;
}

// Whether `thumbnail` is at least 4/5 of `picture` fitted in the box (kept
// in its shape, enlarged or reduced), in width and height.
bool bigEnough(PixelSize thumbnail, PixelSize picture, int boxWidth, int boxHeight) {
  const std::int64_t pictureWidth = picture.width, pictureHeight = picture.height;
  // The box's width limits the fitted picture when box.w / box.h <= p.w / p.h.
  const bool widthLimits = std::int64_t{boxWidth} * pictureHeight <= std::int64_t{boxHeight} * pictureWidth;
  // Fitted size as a fraction: numerator / pictureWidth (or / pictureHeight).
  const std::int64_t scaleNumerator = widthLimits ? boxWidth : boxHeight;
  const std::int64_t scaleDenominator = widthLimits ? pictureWidth : pictureHeight;
  // thumbnail >= 4/5 * picture * scale, in each direction.
  return std::int64_t{thumbnail.width} * 5 * scaleDenominator >= 4 * pictureWidth * scaleNumerator &&
         std::int64_t{thumbnail.height} * 5 * scaleDenominator >= 4 * pictureHeight * scaleNumerator;
}

}  // namespace

TileJpeg tileJpegSource(std::span<const std::byte> jpeg, int boxWidth, int boxHeight) {
  const TileJpeg whole{TileJpegSource::wholePicture, jpeg};
  if (boxWidth <= 0 || boxHeight <= 0) return whole;
  const std::optional<ExifThumbnail> found = exifThumbnailOf(jpeg);
  if (!found) return whole;
  const std::span<const std::byte> thumbnail = jpeg.subspan(found->offset, found->length);
  const std::optional<PixelSize> thumbnailSize = jpegFrameSize(thumbnail);
  const std::optional<PixelSize> pictureSize = jpegFrameSize(jpeg);
  if (!thumbnailSize || !pictureSize || !endsWhole(thumbnail)) return whole;
  if (!sameShape(*thumbnailSize, *pictureSize) || !bigEnough(*thumbnailSize, *pictureSize, boxWidth, boxHeight)) {
    return whole;
  }
  return {TileJpegSource::exifThumbnail, thumbnail};
}

}  // namespace orvicel
