#include "app/video_thumbnails/picture_tile.h"

#include <algorithm>
#include <climits>
#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

#include "app/thumbnails/embedded_jpegs.h"
#include "app/thumbnails/jpeg_eighth_scale.h"
#include "app/thumbnails/jpeg_frame_size.h"
#include "app/video_thumbnails/boxed_frame.h"
#include "app/video_thumbnails/ffmpeg_owners.h"
#include "qlx/picture_fit.h"

namespace orvicel {
namespace {

constexpr int mostReducedScale = 3;  // 1/8, the smallest FFmpeg's JPEG decoder makes

std::uint8_t byteAt(std::span<const std::byte> bytes, std::size_t at) { return std::to_integer<std::uint8_t>(bytes[at]); }

// A side at a reduced scale, as the decoder rounds it (up).
int reducedSide(int side, int scale) { return (side + (1 << scale) - 1) >> scale; }

// The picture's size from its header, without decoding.
std::optional<ThumbnailBox> pictureSize(std::span<const std::byte> picture, TilePictureFormat format) {
  if (format == TilePictureFormat::jpeg) {
    const std::optional<PixelSize> size = jpegFrameSize(picture);
    if (!size) return std::nullopt;
    return ThumbnailBox{size->width, size->height};
  }
  // PNG: the IHDR chunk comes first, its width and height big-endian.
  if (picture.size() < 24) return std::nullopt;
  const auto bigEndian32 = [&](std::size_t at) {
    return std::uint32_t{byteAt(picture, at)} << 24 | std::uint32_t{byteAt(picture, at + 1)} << 16 |
           std::uint32_t{byteAt(picture, at + 2)} << 8 | byteAt(picture, at + 3);
  };
  const std::uint32_t width = bigEndian32(16);
  const std::uint32_t height = bigEndian32(20);
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return std::nullopt;
  return ThumbnailBox{static_cast<int>(width), static_cast<int>(height)};
}

// The most reduced scale at which the picture still covers `place`.
int reducedScaleCovering(ThumbnailBox size, const pictures::PixelRect& place) {
  int scale = 0;
  while (scale < mostReducedScale && reducedSide(size.width, scale + 1) >= place.width &&
         reducedSide(size.height, scale + 1) >= place.height) {
    ++scale;
  }
  return scale;
}

AVPixelFormat pixelFormatOf(EighthScaleLayout layout) {
  switch (layout) {
    case EighthScaleLayout::grey: return AV_PIX_FMT_GRAY8;
    case EighthScaleLayout::yuv444: return AV_PIX_FMT_YUVJ444P;
    case EighthScaleLayout::yuv422: return AV_PIX_FMT_YUVJ422P;
    case EighthScaleLayout::yuv440: return AV_PIX_FMT_YUVJ440P;
    case EighthScaleLayout::yuv420: return AV_PIX_FMT_YUVJ420P;
  }
  return AV_PIX_FMT_NONE;
}

// The planes of a DC-only decode as the frame FFmpeg's decoder would have
// made of the picture at that scale (it lays them out alike), pointing into
// `picture`.
AVFrame frameOver(EighthScalePicture& picture) {
  AVFrame frame{};
  frame.width = picture.width;
  frame.height = picture.height;
  frame.format = pixelFormatOf(picture.layout);
  for (int i = 0; i < picture.planeCount; ++i) {
    EighthScalePlane& plane = picture.planes[static_cast<std::size_t>(i)];
    frame.data[i] = plane.samples.data();
    frame.linesize[i] = plane.stride;
  }
  return frame;
}

// The decoded frame in the picture's place on a canvas of the box.
std::optional<std::vector<std::byte>> tileOf(const AVFrame& frame, const pictures::PixelRect& place, ThumbnailBox box,
                                             std::uint32_t background) {
  const std::unique_ptr<SwsContext, ScalerDeleter> scaler(
      sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), place.width, place.height,
                     AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr));
  if (scaler == nullptr) return std::nullopt;
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height) * 3);
  const std::uint8_t red = background & 0xFF;
  const std::uint8_t green = (background >> 8) & 0xFF;
  const std::uint8_t blue = (background >> 16) & 0xFF;
  for (std::size_t at = 0; at < canvas.size(); at += 3) {
    canvas[at] = red;
    canvas[at + 1] = green;
    canvas[at + 2] = blue;
  }
  const std::size_t stride = static_cast<std::size_t>(box.width) * 3;
  std::uint8_t* const planes[4] = {
      canvas.data() + static_cast<std::size_t>(place.top) * stride + static_cast<std::size_t>(place.left) * 3, nullptr,
      nullptr, nullptr};
  const int strides[4] = {static_cast<int>(stride), 0, 0, 0};
  if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) != place.height) {
    return std::nullopt;
  }
  return makeBmpFromRgb(canvas, box.width, box.height);
}

}  // namespace

std::optional<std::vector<std::byte>> decodePictureTile(std::span<const std::byte> picture, ThumbnailBox box,
                                                        std::uint32_t background) {
  const TilePictureFormat format = tilePictureFormatOf(picture);
  if (format == TilePictureFormat::other || !pictureSizeAllowed(box)) return std::nullopt;
  if (picture.size() > static_cast<std::size_t>(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)) return std::nullopt;
  const AVCodec* codec = avcodec_find_decoder(format == TilePictureFormat::jpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_PNG);
  if (codec == nullptr) return std::nullopt;

  // FFmpeg conceals what is missing or damaged in grey; such a picture is
  // refused here as the picture library refuses it, so that the tile says
  // it could not be drawn rather than showing half a picture.
  if (format == TilePictureFormat::jpeg && !wholeJpegLength(picture)) return std::nullopt;
  const std::optional<ThumbnailBox> size = pictureSize(picture, format);
  if (!size || !pictures::isAcceptablePictureSize(size->width, size->height)) return std::nullopt;
  const pictures::PixelRect place = pictures::fitIntoBox(size->width, size->height, box.width, box.height);
  if (place.width <= 0 || place.height <= 0) return std::nullopt;
  const int scale = format == TilePictureFormat::jpeg ? reducedScaleCovering(*size, place) : 0;
  // At the smallest scale a block's mean is its pixel: the DC coefficients
  // alone make the picture, at a fraction of the full decoder's work.
  if (scale == mostReducedScale) {
    if (std::optional<EighthScalePicture> eighth = decodeJpegAtEighthScale(picture)) {
      if (eighth->width < place.width || eighth->height < place.height) return std::nullopt;
      return tileOf(frameOver(*eighth), place, box, background);
    }
  }
  const CodecContextOwner context(avcodec_alloc_context3(codec));
  const PacketOwner packet(av_packet_alloc());
  const FrameOwner frame(av_frame_alloc());
  if (!context || !packet || !frame) return std::nullopt;
  context->lowres = scale;
  context->err_recognition = AV_EF_EXPLODE;
  // One thread per decode: the tiles' workers decode several pictures at once.
  context->thread_count = 1;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return std::nullopt;
  std::vector<std::uint8_t> padded(picture.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  std::memcpy(padded.data(), picture.data(), picture.size());
  packet->data = padded.data();
  packet->size = static_cast<int>(picture.size());
  if (avcodec_send_packet(context.get(), packet.get()) < 0) return std::nullopt;
  // A picture is one packet: flushed, its frame comes out.
  avcodec_send_packet(context.get(), nullptr);
  if (avcodec_receive_frame(context.get(), frame.get()) < 0) return std::nullopt;
  if (frame->width <= 0 || frame->height <= 0 || frame->width < place.width || frame->height < place.height ||
      !pictures::isAcceptablePictureSize(frame->width, frame->height)) {
    return std::nullopt;
  }
  return tileOf(*frame, place, box, background);
}

}  // namespace orvicel
