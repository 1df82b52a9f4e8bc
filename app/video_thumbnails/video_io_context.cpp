/*
 * Serves a VideoBytes to FFmpeg's custom I/O context: the static trampolines turn the opaque
 * pointer back into a VideoReader, whose read advances a position and a running total capped at
 * maxVideoBytesServed, and whose seek moves that position within the data. A read that delivers
 * nothing sets a flag the thumbnail code checks to tell a failed read from an undecodable video.
 */
#include "app/video_thumbnails/video_io_context.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <span>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

namespace orvicel {

int VideoReader::read(std::uint8_t* buffer, int length) {
  if (buffer == nullptr || length <= 0) return AVERROR(EIO);
  if (served_ >= maxVideoBytesServed || position_ >= size_) return AVERROR_EOF;
  // E.g. 32,768 asked with 1,000 bytes left before the end gives 1,000; the cap can shorten it the
  // same way.
  const std::uint64_t wanted =
      std::min({static_cast<std::uint64_t>(length), size_ - position_, maxVideoBytesServed - served_});
  const std::size_t delivered =
      bytes_.read(position_, std::span(reinterpret_cast<std::byte*>(buffer), static_cast<std::size_t>(wanted)));
  if (delivered == 0) {
    readFailed_ = true;
    return AVERROR(EIO);
  }
  // Clamped so a source reporting more than asked cannot push the position past the data.
  const std::uint64_t got = std::min<std::uint64_t>(delivered, wanted);
  position_ += got;
  served_ += got;
  return static_cast<int>(got);
}

std::int64_t VideoReader::seek(std::int64_t offset, int whence) {
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return static_cast<std::int64_t>(size_);
  std::int64_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
    case SEEK_END: base = static_cast<std::int64_t>(size_); break;
    default: return AVERROR(EINVAL);
  }
  // Both are within the data or an int64 offset, so the sum is checked
  // against the size before it can overflow.
  if (offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset) return AVERROR(EINVAL);
  const std::int64_t target = base + offset;
  if (target < 0 || static_cast<std::uint64_t>(target) > size_) return AVERROR(EINVAL);
  position_ = static_cast<std::uint64_t>(target);
  return target;
}

int VideoReader::readPacket(void* reader, std::uint8_t* buffer, int length) {
  if (reader == nullptr) return AVERROR(EIO);
  return static_cast<VideoReader*>(reader)->read(buffer, length);
}

std::int64_t VideoReader::seekTo(void* reader, std::int64_t offset, int whence) {
  if (reader == nullptr) return AVERROR(EIO);
  return static_cast<VideoReader*>(reader)->seek(offset, whence);
}

}  // namespace orvicel
