// Fuzzes the video reader with hostile bytes: the I/O context's reads and
// seeks under the demuxers FFmpeg probes, the decode, the box and the BMP.
// The first byte says where the data's reads start to fail (255: never),
// the second picks the box. A thumbnail is either a whole BMP of the box
// or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "app/video_thumbnails/video_thumbnail.h"
#include "tests/app/video_thumbnails/bmp_reading.h"
#include "tests/app/video_thumbnails/memory_video_bytes.h"

namespace {

using namespace orvicel;

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr ThumbnailBox boxes[] = {{192, 144}, {16, 16}, {2, 200}, {333, 77}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  av_log_set_level(AV_LOG_QUIET);
  const std::vector<std::byte> video(reinterpret_cast<const std::byte*>(data) + 2,
                                     reinterpret_cast<const std::byte*>(data) + size);
  const std::uint64_t failingFrom = data[0] == 255 ? UINT64_MAX : video.size() * data[0] / 255;
  const ThumbnailBox box = boxes[data[1] % std::size(boxes)];
  test::MemoryVideoBytes bytes(video, failingFrom);
  const VideoThumbnail thumbnail = makeVideoThumbnail(bytes, box);
  if (thumbnail.outcome != VideoThumbnailOutcome::made) {
    check(thumbnail.bmp.empty());
    check(video.empty() ? thumbnail.outcome == VideoThumbnailOutcome::badRequest : true);
    return 0;
  }
  const auto bmp = test::readBmp(thumbnail.bmp);
  check(bmp.has_value() && bmp->width == box.width && bmp->height == box.height);
  return 0;
}
