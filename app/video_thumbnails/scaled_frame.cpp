/*
 * Scales one decoded frame into a thumbnail box: after the size checks, the frame is fitted
 * keeping its aspect, converted by a Lanczos scaler to packed RGB24, refused if blank, then
 * centred on a canvas of the box and written as a BMP. The outcome separates a blank frame, which
 * a caller may skip, from sizes out of bounds and failures.
 */
#include "app/video_thumbnails/scaled_frame.h"

#include <cstdint>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "app/video_thumbnails/ffmpeg_owners.h"

namespace orvicel {

BoxedFrame boxFrame(const AVFrame& frame, ThumbnailBox box) {
  if (!frameSizeAllowed(frame.width, frame.height) || !pictureSizeAllowed(box)) return {BoxedFrameOutcome::outOfBounds, {}};
  const ThumbnailBox size = fitSizeKeepAspect(frame.width, frame.height, box);
  if (size.width <= 0 || size.height <= 0) return {BoxedFrameOutcome::outOfBounds, {}};
  const std::unique_ptr<SwsContext, ScalerDeleter> scaler(
      sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), size.width, size.height,
                     AV_PIX_FMT_RGB24, SWS_LANCZOS, nullptr, nullptr, nullptr));
  if (scaler == nullptr) return {BoxedFrameOutcome::failed, {}};
  // With an alignment of 1 the buffer is exactly width × 3 × height bytes, e.g. 192 × 108 gives
  // 62,208, matching the stride below with no row padding.
  const int bufferSize = av_image_get_buffer_size(AV_PIX_FMT_RGB24, size.width, size.height, 1);
  if (bufferSize <= 0 || bufferSize > maxPictureBytes) return {BoxedFrameOutcome::outOfBounds, {}};
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(bufferSize));
  std::uint8_t* const planes[4] = {picture.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {size.width * 3, 0, 0, 0};
  if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0) {
    return {BoxedFrameOutcome::failed, {}};
  }
  if (isBlankFrame(picture, size.width, size.height)) return {BoxedFrameOutcome::blank, {}};
  const std::vector<std::uint8_t> canvas = centreOnCanvas(picture, size, box);
  auto bmp = makeBmpFromRgb(canvas, box.width, box.height);
  if (!bmp) return {BoxedFrameOutcome::failed, {}};
  return {BoxedFrameOutcome::made, std::move(*bmp)};
}

}  // namespace orvicel
