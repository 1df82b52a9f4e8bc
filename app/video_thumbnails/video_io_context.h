// The read and seek routines of the custom I/O context FFmpeg demuxes a
// video through: they serve the bytes of a VideoBytes, at most 64 MiB per
// thumbnail, and say plainly when a read fails or a seek leaves the data.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/video_thumbnails/video_bytes.h"

namespace orvicel {

// Bytes served to FFmpeg per thumbnail at most; after them reads report
// the end of the data.
inline constexpr std::uint64_t maxVideoBytesServed = 64ull << 20;

// The opaque value of one I/O context; one per thumbnail.
class VideoReader {
 public:
  // A size from disk beyond what FFmpeg's signed offsets reach is cut to
  // them.
  explicit VideoReader(VideoBytes& bytes)
      : bytes_(bytes), size_(std::min<std::uint64_t>(bytes.size(), std::numeric_limits<std::int64_t>::max())) {}

  // The I/O context's read routine: the number of bytes delivered (fewer
  // than asked at the end of the data, the cap, or before a failed read),
  // AVERROR_EOF at the end or the cap, AVERROR(EIO) for a read that
  // delivered nothing or a request that is no request.
  int read(std::uint8_t* buffer, int length);
  // The I/O context's seek routine: AVSEEK_SIZE gives the size; a target
  // (from the start, the position or the end) inside the data, its end
  // included, becomes the position and is returned; a target outside it,
  // or a whence FFmpeg does not define, gives AVERROR(EINVAL) and keeps
  // the position.
  std::int64_t seek(std::int64_t offset, int whence);

  std::uint64_t position() const { return position_; }
  std::uint64_t served() const { return served_; }
  // Whether a read of the data failed: the decode then ends for that.
  bool readFailed() const { return readFailed_; }

  // The routines as avio_alloc_context takes them, over a VideoReader.
  static int readPacket(void* reader, std::uint8_t* buffer, int length);
  static std::int64_t seekTo(void* reader, std::int64_t offset, int whence);

 private:
  VideoBytes& bytes_;
  std::uint64_t size_;
  std::uint64_t position_{0};
  std::uint64_t served_{0};
  bool readFailed_{false};
};

}  // namespace orvicel
