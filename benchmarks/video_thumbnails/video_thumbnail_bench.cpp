// A frame of each sample video as the explorer's tiles make it: the entry
// read through its file system from the page-cached fixture image, demuxed
// and decoded by FFmpeg until a frame has content, scaled into 192 x 144
// and written as a BMP. The target is under 150 ms per video.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "app/video_thumbnails/video_thumbnail.h"
#include "disk/mount.h"
#include "filesystems/file_system/file_system.h"
#include "platform/utf.h"
#include "tests/filesystems/filedata/fat_listing.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// The carved-file reader is never asked: the samples are live files.
class NoCarvedData final : public CarvedFileData {
 public:
  SaveOutcome saveRawFile(const MountedVolume&, const SavingContext&, const ChunkDestination&, ScanEntry&,
                          std::vector<std::byte>*) override {
    return {.end = SaveEnd::notSaved};
  }
  std::uint64_t rawEntryStartSector(const ScanEntry& entry) override { return entry.sector.get(); }
};

// The fixture mounted once, on the first benchmark (not while statics
// are made: the readers' table is installed by one of them).
const ScanEntry* sample(const std::string& path) {
  static const std::vector<test::ListedEntry> listed = [] {
    av_log_set_level(AV_LOG_QUIET);
    const bool mounted =
        mountVolume(test::testDisk().volume, {.where = {.imagePath = test::toUtf16(test::fixtureImage("videos"))}}).mounted;
    return mounted ? test::listMountedFatVolume() : std::vector<test::ListedEntry>{};
  }();
  for (const test::ListedEntry& entry : listed) {
    if (!entry.folder && platform::utf16ToUtf8(entry.path) == path) return &entry.entry;
  }
  return nullptr;
}

void BM_VideoFrame(benchmark::State& state, const std::string& path) {
  const ScanEntry* entry = sample(path);
  if (entry == nullptr) {
    state.SkipWithError("the fixture image or the sample is missing");
    return;
  }
  NoCarvedData carved;
  std::vector<std::byte> work(64 * 1024);
  const VideoEntry video{fileSystemOf(test::testDisk().volume), test::testDisk().volume, carved, *entry};
  for (auto _ : state) {
    const VideoThumbnail thumbnail = makeVideoThumbnail(video, {192, 144}, work);
    if (thumbnail.outcome != VideoThumbnailOutcome::made) {
      state.SkipWithError("no frame");
      return;
    }
    benchmark::DoNotOptimize(thumbnail.bmp.data());
  }
  state.counters["bytes"] = static_cast<double>(entry->size.get());
}

#define VIDEO_SAMPLE(name, path) BENCHMARK_CAPTURE(BM_VideoFrame, name, std::string(path))->Unit(benchmark::kMillisecond)
VIDEO_SAMPLE(mp4_h264, "/Videos/testsrc.mp4");
VIDEO_SAMPLE(mov_mpeg4, "/Videos/testsrc.mov");
VIDEO_SAMPLE(webm_vp8, "/Videos/testsrc.webm");
VIDEO_SAMPLE(avi_mpeg4, "/Videos/testsrc.avi");
VIDEO_SAMPLE(wmv_wmv2, "/Videos/testsrc.wmv");
VIDEO_SAMPLE(asf_msmpeg4, "/Videos/testsrc.asf");
VIDEO_SAMPLE(mpeg_ps_mpeg2, "/Videos/testsrc.mpg");
VIDEO_SAMPLE(ts_h264, "/Videos/testsrc.ts");
VIDEO_SAMPLE(flv_sorenson, "/Videos/testsrc.flv");
VIDEO_SAMPLE(3gp_h263, "/Videos/testsrc.3gp");
VIDEO_SAMPLE(rm_rv20, "/Videos/testsrc.rm");
VIDEO_SAMPLE(ivf_vp8, "/Videos/testsrc.ivf");
VIDEO_SAMPLE(mkv_audio_first, "/Videos/audio first.mkv");
VIDEO_SAMPLE(mp4_portrait, "/Videos/portrait.mp4");
VIDEO_SAMPLE(mkv_black_start, "/Videos/black start.mkv");
VIDEO_SAMPLE(mp4_one_frame, "/Videos/one frame.mp4");

}  // namespace
}  // namespace orvicel
