/*
 * A scaled picture takes its size from the aspect fit, is judged for blankness by sampled luma, is
 * padded onto a black canvas the size of the box, and is written out as a BMP file image; the size
 * checks bound what each step allocates. Products of sides are taken in 64 bits so that large
 * sides cannot overflow int.
 */
#include "app/video_thumbnails/boxed_frame.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"

namespace orvicel {
namespace {

constexpr std::size_t bmpHeaderSize = 54;
constexpr std::int32_t pixelsPerMetre = 2'835;  // 72 dots per inch

}  // namespace

bool pictureSizeAllowed(ThumbnailBox size) {
  if (size.width <= 0 || size.height <= 0) return false;
  // Three bytes per pixel; the product is 64-bit because width x height can pass int's range.
  return static_cast<std::int64_t>(size.width) * size.height * 3 <= maxPictureBytes;
}

bool frameSizeAllowed(int width, int height) {
  if (width < 1 || width > maxFrameSide || height < 1 || height > maxFrameSide) return false;
  return static_cast<std::int64_t>(width) * height <= maxFramePixels;
}

ThumbnailBox fitSizeKeepAspect(int sourceWidth, int sourceHeight, ThumbnailBox box) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || box.width <= 0 || box.height <= 0) return {};
  // Exact in integers: the side that limits fills the box, the other is
  // scaled by the same ratio and rounded down.
  const std::int64_t sw = sourceWidth, sh = sourceHeight, bw = box.width, bh = box.height;
  std::int64_t width = bw, height = bh;
  // Compares the ratios without dividing: bw/sw <= bh/sh means the width limits. For 1920x1080
  // into 160x120, 172800 <= 230400, so the width stays 160 and the height is 1080 x 160 / 1920 =
  // 90.
  if (bw * sh <= bh * sw) {
    height = sh * bw / sw;
  } else {
    // For 1000x1000 into 160x120 the height limits, and the width is 1000 x 120 / 1000 = 120.
    width = sw * bh / sh;
  }
  // Even sides, as the scaler's chroma planes like them.
  return {static_cast<int>(width & ~std::int64_t{1}), static_cast<int>(height & ~std::int64_t{1})};
}

bool isBlankFrame(std::span<const std::uint8_t> rgb, int width, int height) {
  if (width <= 0 || height <= 0) return true;
  const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
  // The pixel bound caps the samples at a quarter of maxPictureBytes / 3, which the overflow note
  // below relies on.
  if (pixels > maxPictureBytes / 3 || static_cast<std::int64_t>(rgb.size()) < pixels * 3) return true;
  // Every 4th pixel; the mean and the variance over the samples taken, so
  // that a picture of fewer than 4 pixels divides by its own count.
  std::int64_t samples = 0, sum = 0, sumOfSquares = 0;
  for (std::int64_t pixel = 0; pixel < pixels; pixel += 4) {
    const std::uint8_t* p = rgb.data() + pixel * 3;
    // The weights sum to 1000, so pure white gives 255 and any grey keeps its own value.
    const std::int64_t luma = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
    sum += luma;
    sumOfSquares += luma * luma;
    ++samples;
  }
  const std::int64_t mean = sum / samples;
  // A flat grey of 128 passes the mean test but has variance 0, so it is blank below. Lumas 0 and
  // 100 give a scaled variance of 2 x 10000 - 100² = 10000, above 144 x 4, so they are not blank.
  if (mean < 25 || mean > 230) return true;
  // Deviation below 12 means variance below 144; samples² x variance =
  // samples x sumOfSquares - sum², which is never negative. At most 6.3
  // million samples of 255² keep these products within 64 bits.
  const std::int64_t scaledVariance = samples * sumOfSquares - sum * sum;
  return scaledVariance < 144 * samples * samples;
}

std::vector<std::uint8_t> centreOnCanvas(std::span<const std::uint8_t> rgb, ThumbnailBox size, ThumbnailBox box) {
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height) * 3, 0);
  // For a 160x90 picture on a 160x120 box, top is 15 and left is 0; an odd leftover row or column
  // goes below or to the right.
  const int top = (box.height - size.height) / 2;
  const int left = (box.width - size.width) / 2;
  const std::size_t rowBytes = static_cast<std::size_t>(size.width) * 3;
  const std::size_t canvasRowBytes = static_cast<std::size_t>(box.width) * 3;
  for (int row = 0; row < size.height; ++row) {
    std::memcpy(canvas.data() + (static_cast<std::size_t>(top + row) * canvasRowBytes) + static_cast<std::size_t>(left) * 3,
                rgb.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
  }
  return canvas;
}

std::optional<std::vector<std::byte>> makeBmpFromRgb(std::span<const std::uint8_t> rgb, int width, int height) {
  if (!pictureSizeAllowed({width, height})) return std::nullopt;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  if (rgb.size() < rowBytes * static_cast<std::size_t>(height)) return std::nullopt;
  // Each row is padded to a multiple of 4 bytes: width 5 gives 15 row bytes and 1 byte of padding,
  // and width 4 needs none.
  const std::size_t padding = (4 - rowBytes % 4) % 4;
  const std::size_t imageSize = static_cast<std::size_t>(height) * (rowBytes + padding);
  std::vector<std::byte> bmp(bmpHeaderSize + imageSize, std::byte{0});
  std::uint8_t* header = reinterpret_cast<std::uint8_t*>(bmp.data());
  header[0] = 'B';
  header[1] = 'M';
  // The file size goes at offset 2, the pixel data offset at 10, then the 40-byte info header
  // follows; the compression field at 30 stays 0, which means plain RGB.
  storeLittleEndian<std::uint32_t>(header + 2, static_cast<std::uint32_t>(bmp.size()));
  storeLittleEndian<std::uint32_t>(header + 10, bmpHeaderSize);
  storeLittleEndian<std::uint32_t>(header + 14, 40);
  storeLittleEndian<std::uint32_t>(header + 18, static_cast<std::uint32_t>(width));
  storeLittleEndian<std::uint32_t>(header + 22, static_cast<std::uint32_t>(-height));
  storeLittleEndian<std::uint16_t>(header + 26, 1);
  storeLittleEndian<std::uint16_t>(header + 28, 24);
  storeLittleEndian<std::uint32_t>(header + 34, static_cast<std::uint32_t>(imageSize));
  storeLittleEndian<std::uint32_t>(header + 38, pixelsPerMetre);
  storeLittleEndian<std::uint32_t>(header + 42, pixelsPerMetre);
  std::uint8_t* out = header + bmpHeaderSize;
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* in = rgb.data() + static_cast<std::size_t>(row) * rowBytes;
    for (int column = 0; column < width; ++column, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
    // The padding bytes were zeroed when the buffer was made, so they are only skipped here.
    out += padding;
  }
  return bmp;
}

}  // namespace orvicel
