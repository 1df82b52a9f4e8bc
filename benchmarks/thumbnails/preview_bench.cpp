// Tiles of camera JPEG pictures read from a page-cached FAT32 image, on one
// thread, as the thumbnail generator makes them: the preview bytes
// (extractPreviewData) alone, and then decoded by FFmpeg into a 192x144
// tile, once from the whole picture (decoded at 1/2 to 1/8 of its size, as
// large as the tile allows) and once from the Exif thumbnail the camera put
// in it, where there is one. The target is 100 tiles a second.
//
// Input: $ORVICEL_CAMERA_IMAGE, else <build>/benchmark-data/camera-jpegs.img
// (benchmarks/thumbnails/make-camera-jpegs.sh makes it; scripts/bench
// --thumbnails makes it and runs this), else, for a smoke run, the JPEG
// pictures and camera previews of the fixture image fat32-pictures.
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
#include "app/thumbnails/preview_data.h"
#include "benchmarks/support/benchmark_data.h"
#include "disk/mount.h"
#include "filesystems/filedata/work_buffer.h"
#include "filesystems/readers/file_system_readers.h"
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

std::uint16_t bigEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// A JPEG's width and height from its frame header; none when the markers
// before it do not lead there.
std::optional<std::pair<int, int>> jpegSize(std::span<const std::uint8_t> jpeg) {
  std::size_t at = 2;
  while (at + 9 <= jpeg.size() && jpeg[at] == 0xFF) {
    const std::uint8_t marker = jpeg[at + 1];
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) return std::pair{int{bigEndian16(jpeg, at + 7)}, int{bigEndian16(jpeg, at + 5)}};
    if (marker == 0xDA) return std::nullopt;
    at += 2 + bigEndian16(jpeg, at + 2);
  }
  return std::nullopt;
}

// The thumbnail of a JPEG's Exif segment (IFD1's JPEG), when it has one.
std::optional<std::span<const std::uint8_t>> exifThumbnail(std::span<const std::uint8_t> jpeg) {
  if (jpeg.size() < 20 || jpeg[3] != 0xE1 || std::memcmp(jpeg.data() + 6, "Exif\0\0II*\0", 10) != 0)
    return std::nullopt;
  const std::span<const std::uint8_t> tiff =
      jpeg.subspan(12, std::min<std::size_t>(bigEndian16(jpeg, 4), jpeg.size() - 4) - 8);
  const auto u16 = [&](std::size_t at) {
    return at + 2 <= tiff.size() ? std::uint32_t{tiff[at]} | tiff[at + 1] << 8 : 0u;
  };
  const auto u32 = [&](std::size_t at) { return at + 4 <= tiff.size() ? u16(at) | u16(at + 2) << 16 : 0u; };
  const std::uint32_t ifd0 = u32(4);
  const std::uint32_t ifd1 = u32(ifd0 + 2 + 12 * u16(ifd0));
  std::uint32_t offset = 0, length = 0;
  for (std::uint32_t i = 0, count = u16(ifd1); i < count && ifd1 != 0; ++i) {
    const std::size_t entry = ifd1 + 2 + 12 * i;
    if (u16(entry) == 0x201) offset = u32(entry + 8);
    if (u16(entry) == 0x202) length = u32(entry + 8);
  }
  if (offset == 0 || length == 0 || offset > tiff.size() || length > tiff.size() - offset) return std::nullopt;
  return tiff.subspan(offset, length);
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

  bool make(std::span<const std::uint8_t> jpeg) {
    const auto size = jpegSize(jpeg);
    if (!size) return false;
    int lowres = 0;
    while (lowres < 3 && (size->first >> (lowres + 1)) >= tileWidth && (size->second >> (lowres + 1)) >= tileHeight) {
      ++lowres;
    }
    AVCodecContext* context = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_MJPEG));
    context->lowres = lowres;
    bool made = false;
    if (avcodec_open2(context, nullptr, nullptr) == 0) {
      padded_.assign(jpeg.begin(), jpeg.end());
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
      if (preview.outcome != PreviewOutcome::found || !jpegSize(bytesOf(preview))) continue;
      pictures.push_back({listed.entry, name});
    }
    if (pictures.empty()) throw std::runtime_error("no JPEG pictures in the benchmark image");
  }

  PreviewSource source() { return {fileSystemOf(test::testDisk().volume), test::testDisk().volume, saving.carved}; }

  static std::span<const std::uint8_t> bytesOf(const PreviewData& preview) {
    const std::span<const std::byte> picture = preview.picture();
    return {reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size()};
  }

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

enum class TileFrom { noDecode, wholePicture, exifThumbnail };

void tiles(benchmark::State& state, TileFrom from) {
  av_log_set_level(AV_LOG_ERROR);
  CameraPictures& camera = cameraPictures();
  TileMaker maker;
  // The generator's own work buffer, as the explorer's readers keep one.
  const WorkBuffer work(1 << 20);
  std::size_t next = 0;
  std::int64_t bytes = 0;
  std::int64_t failed = 0;
  for (auto _ : state) {
    const CameraPictures::Picture& picture = camera.pictures[next++ % camera.pictures.size()];
    const PreviewData preview = extractPreviewData(camera.source(), picture.entry, picture.name, work.bytes());
    std::span<const std::uint8_t> jpeg = CameraPictures::bytesOf(preview);
    bytes += static_cast<std::int64_t>(jpeg.size());
    if (from == TileFrom::exifThumbnail) jpeg = exifThumbnail(jpeg).value_or(jpeg);
    if (from != TileFrom::noDecode && !maker.make(jpeg)) ++failed;
    benchmark::DoNotOptimize(jpeg.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
  state.counters["tiles_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pictures"] = static_cast<double>(camera.pictures.size());
  state.counters["failed"] = static_cast<double>(failed);
}

BENCHMARK_CAPTURE(tiles, previewBytesOnly, TileFrom::noDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(tiles, decodedFromWholePicture, TileFrom::wholePicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(tiles, decodedFromExifThumbnail, TileFrom::exifThumbnail)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace orvicel
