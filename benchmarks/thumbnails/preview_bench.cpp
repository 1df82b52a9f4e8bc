// Tiles of camera JPEG pictures read from a page-cached FAT32 image, as the
// thumbnail generator makes them. On one thread: the preview bytes
// (extractPreviewData) alone, and then decoded by FFmpeg into a 192x144
// tile, once always from the whole picture (decoded at 1/2 to 1/8 of its
// size, as large as the tile allows) and once as the tiles do: from the
// camera's Exif thumbnail where tileJpegSource takes it, else (or when it
// does not decode) from the whole picture. Then the program's own path
// (tileSourceOf and decodePictureTile, what a generator worker runs for a
// JPEG) on 1, 2 and 4 threads, as the generator's workers run it; on a
// folder of pictures without usable thumbnails four workers should make
// at least 3.5 times the tiles one makes.
//
// Input: $ORVICEL_CAMERA_IMAGE, else <build>/benchmark-data/camera-jpegs.img
// (benchmarks/thumbnails/make-camera-jpegs.sh makes it, with --bare the
// pictures without thumbnails; scripts/bench --thumbnails makes both and
// runs this on each), else, for a smoke run, the JPEG pictures and camera
// previews of the fixture image fat32-pictures.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "app/startup/program_wiring.h"
#include "app/thumbnails/jpeg_frame_size.h"
#include "app/thumbnails/preview_data.h"
#include "app/thumbnails/tile_jpeg_source.h"
#include "app/thumbnails/tile_source.h"
#include "app/video_thumbnails/picture_tile.h"
#include "benchmarks/support/benchmark_data.h"
#include "disk/mount.h"
#include "filesystems/filedata/work_buffer.h"
#include "filesystems/file_system/file_system.h"
#include "platform/utf.h"
#include "tests/filesystems/filedata/fat_listing.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

constexpr int tileWidth = 192;
constexpr int tileHeight = 144;

std::filesystem::path inputImage() {
  if (const char* chosen = std::getenv("ORVICEL_CAMERA_IMAGE")) return chosen;
  const std::filesystem::path made = bench::benchmarkDataFolder() / "camera-jpegs.img";
  if (std::filesystem::exists(made)) return made;
  return test::fixtureImage("fat32-pictures");
}

// FFmpeg's JPEG decoder at the smallest scale that still covers the tile,
// then scaled into the tile.
class TileMaker {
 public:
  TileMaker() : packet_(av_packet_alloc()), frame_(av_frame_alloc()), tile_(tileWidth * tileHeight * 3) {}
  ~TileMaker() {
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
  }
  TileMaker(const TileMaker&) = delete;
  TileMaker& operator=(const TileMaker&) = delete;

  bool make(std::span<const std::byte> jpeg) {
    const auto size = jpegFrameSize(jpeg);
    if (!size) return false;
    int lowres = 0;
    while (lowres < 3 && (size->width >> (lowres + 1)) >= tileWidth && (size->height >> (lowres + 1)) >= tileHeight) {
      ++lowres;
    }
    AVCodecContext* context = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_MJPEG));
    context->lowres = lowres;
    bool made = false;
    if (avcodec_open2(context, nullptr, nullptr) == 0) {
      const auto* first = reinterpret_cast<const std::uint8_t*>(jpeg.data());
      padded_.assign(first, first + jpeg.size());
      padded_.resize(jpeg.size() + AV_INPUT_BUFFER_PADDING_SIZE);
      packet_->data = padded_.data();
      packet_->size = static_cast<int>(jpeg.size());
      if (avcodec_send_packet(context, packet_) == 0 && avcodec_receive_frame(context, frame_) == 0) {
        scaler_ =
            sws_getCachedContext(scaler_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                 tileWidth, tileHeight, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        std::uint8_t* planes[] = {tile_.data()};
        const int strides[] = {tileWidth * 3};
        made = sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides) == tileHeight;
        av_frame_unref(frame_);
      }
    }
    avcodec_free_context(&context);
    return made;
  }

 private:
  AVPacket* packet_;
  AVFrame* frame_;
  SwsContext* scaler_ = nullptr;
  std::vector<std::uint8_t> padded_;
  std::vector<std::uint8_t> tile_;
};

// The image mounted once, its JPEG pictures listed (files whose preview is
// a JPEG: JPEG files and the found previews of RAW and TIFF files) and read
// once so that the page cache holds them.
struct CameraPictures {
  CameraPictures() {
    if (!mountVolume(test::testDisk().volume, {.where = {.imagePath = test::toUtf16(inputImage())}}).mounted) {
      throw std::runtime_error("the benchmark image does not mount");
    }
    for (const test::ListedEntry& listed : test::listMountedFatVolume()) {
      const std::u16string name = listed.path.substr(listed.path.rfind(u'/') + 1);
      if (listed.folder || listed.entry.deleted != 0) continue;
      const PreviewData preview = extractPreviewData(source(), listed.entry, name);
      if (preview.outcome != PreviewOutcome::found || !jpegFrameSize(preview.picture())) continue;
      pictures.push_back({listed.entry, name});
    }
    if (pictures.empty()) throw std::runtime_error("no JPEG pictures in the benchmark image");
  }

  PreviewSource source() { return {fileSystemOf(test::testDisk().volume), test::testDisk().volume, saving.carved}; }

  struct Picture {
    ScanEntry entry;
    std::u16string name;
  };
  const ProgramWiring wiring;
  const SavingContext saving = wiring.saving();
  std::vector<Picture> pictures;
};

CameraPictures& cameraPictures() {
  static CameraPictures pictures;
  return pictures;
}

enum class TileFrom { noDecode, wholePicture, asTheTilesChoose };

void tiles(benchmark::State& state, TileFrom from) {
  av_log_set_level(AV_LOG_ERROR);
  CameraPictures& camera = cameraPictures();
  TileMaker maker;
  // The generator's own work buffer, as the explorer's readers keep one.
  const WorkBuffer work(1 << 20);
  std::size_t next = 0;
  std::int64_t bytes = 0;
  std::int64_t failed = 0;
  std::int64_t fromThumbnail = 0;
  for (auto _ : state) {
    const CameraPictures::Picture& picture = camera.pictures[next++ % camera.pictures.size()];
    const PreviewData preview = extractPreviewData(camera.source(), picture.entry, picture.name, work.bytes());
    const std::span<const std::byte> jpeg = preview.picture();
    bytes += static_cast<std::int64_t>(jpeg.size());
    bool made = true;
    if (from == TileFrom::asTheTilesChoose) {
      // As the tiles do: a thumbnail that does not decode leaves the picture.
      const TileJpeg chosen = tileJpegSource(jpeg, tileWidth, tileHeight);
      made = chosen.source == TileJpegSource::exifThumbnail && maker.make(chosen.bytes);
      fromThumbnail += made ? 1 : 0;
      if (!made) made = maker.make(jpeg);
    } else if (from == TileFrom::wholePicture) {
      made = maker.make(jpeg);
    }
    if (!made) ++failed;
    benchmark::DoNotOptimize(jpeg.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
  state.counters["tiles_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pictures"] = static_cast<double>(camera.pictures.size());
  state.counters["failed"] = static_cast<double>(failed);
  state.counters["from_thumbnail"] = static_cast<double>(fromThumbnail);
}

// A generator worker's tile of a JPEG, on as many threads as the run has:
// each starts at its own place in the folder, as workers take different
// tiles.
void programTiles(benchmark::State& state) {
  av_log_set_level(AV_LOG_ERROR);
  CameraPictures& camera = cameraPictures();
  const WorkBuffer work(1 << 20);
  std::size_t next = camera.pictures.size() * static_cast<std::size_t>(state.thread_index()) /
                     static_cast<std::size_t>(state.threads());
  std::int64_t failed = 0;
  for (auto _ : state) {
    const CameraPictures::Picture& picture = camera.pictures[next++ % camera.pictures.size()];
    const TileSource tile =
        tileSourceOf(camera.source(), picture.entry, picture.name, "jpg", tileWidth, tileHeight, work.bytes());
    const auto drawn = decodePictureTile(tile.decoded(), {tileWidth, tileHeight}, 0xFFFFFF);
    if (!drawn) ++failed;
    benchmark::DoNotOptimize(drawn);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["failed"] = static_cast<double>(failed);
}

BENCHMARK(programTiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(2)->Threads(4);

BENCHMARK_CAPTURE(tiles, previewBytesOnly, TileFrom::noDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(tiles, decodedFromWholePicture, TileFrom::wholePicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(tiles, decodedAsTheTilesChoose, TileFrom::asTheTilesChoose)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace orvicel
