// The program's two decoders draw the same tile of a JPEG: the same size,
// the picture in the same place on the background, its pixels alike within
// the difference of two scalers. The tiles go first to the faster decoder
// of their format (the program's FFmpeg is built without PNG, which the
// library draws), and a picture neither can draw whole gives none.
#include "app/thumbnail_view/win32/tile_decoding.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/icons/win32/qlx_library.h"
#include "app/thumbnail_view/tile_picture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

constexpr int tileWidth = 192;
constexpr int tileHeight = 144;
constexpr std::uint32_t magenta = 0x00FF00FF;  // a background no picture pixel is

std::span<const std::uint8_t> asBytes(const std::vector<std::byte>& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// 0x00RRGGBB of a pixel, counted from the top row.
std::uint32_t pixelAt(const TilePicture& picture, int x, int y) {
  const int rows = std::abs(picture.height);
  const int row = picture.height < 0 ? y : rows - 1 - y;
  const std::size_t stride = (static_cast<std::size_t>(picture.width) * picture.bitsPerPixel + 31) / 32 * 4;
  const std::uint8_t* at = picture.pixels() + stride * static_cast<std::size_t>(row) +
                           static_cast<std::size_t>(x) * (picture.bitsPerPixel / 8);
  return std::uint32_t{at[2]} << 16 | std::uint32_t{at[1]} << 8 | at[0];
}

bool isBackground(std::uint32_t rgb) { return rgb == 0xFF00FF; }

class TileDecoding : public ::testing::Test {
 protected:
  void SetUp() override { loadQlxLibrary(test::buildPath("app/qlx.dll").wstring().c_str()); }
  void TearDown() override { unloadQlxLibrary(); }

  static std::vector<std::byte> fileBytes(const char* path) {
    const std::vector<std::uint8_t> bytes = test::readFileBytes(test::sourcePath(path));
    return {reinterpret_cast<const std::byte*>(bytes.data()), reinterpret_cast<const std::byte*>(bytes.data()) + bytes.size()};
  }
};

TEST_F(TileDecoding, BothDecodersDrawTheSameTile) {
  ASSERT_TRUE(qlxLibrary().decodesPictures());
  struct Case {
    const char* path;
    const char* extension;
  };
  const Case cases[] = {
      {"tests/fixtures/carving/samples/plasma.jpg", "jpg"},          // 320x240: decoded whole
      {"tests/fixtures/carving/samples/exif-thumbnail.jpg", "jpg"},  // 640x480: decoded at half its size
      {"tests/fixtures/checker-samples/photo.jpg", "jpg"},           // 96x64: smaller than the tile, not enlarged
      {"tests/fixtures/jpeg-layouts/large-1600x1200.jpg", "jpg"},    // at an eighth, from the DC coefficients alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<std::byte> bytes = fileBytes(c.path);
    const std::vector<std::byte> byFfmpeg = tileByDecoder(TileDecoder::ffmpeg, c.extension, bytes, tileWidth, tileHeight, magenta);
    const std::vector<std::byte> byLibrary =
        tileByDecoder(TileDecoder::pictureLibrary, c.extension, bytes, tileWidth, tileHeight, magenta);
    const std::shared_ptr<const TilePicture> ffmpeg = tilePictureFromBmp(asBytes(byFfmpeg));
    const std::shared_ptr<const TilePicture> library = tilePictureFromBmp(asBytes(byLibrary));
    ASSERT_TRUE(ffmpeg && library);
    ASSERT_EQ(ffmpeg->width, tileWidth);
    ASSERT_EQ(library->width, tileWidth);
    ASSERT_EQ(std::abs(ffmpeg->height), tileHeight);
    ASSERT_EQ(std::abs(library->height), tileHeight);
    std::uint64_t difference = 0;
    std::uint64_t pictureSamples = 0;
    int placeMismatches = 0;
    for (int y = 0; y < tileHeight; ++y) {
      for (int x = 0; x < tileWidth; ++x) {
        const std::uint32_t a = pixelAt(*ffmpeg, x, y);
        const std::uint32_t b = pixelAt(*library, x, y);
        if (isBackground(a) != isBackground(b)) ++placeMismatches;
        if (isBackground(a) || isBackground(b)) continue;
        for (const int shift : {0, 8, 16}) {
          difference += static_cast<std::uint64_t>(std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
          ++pictureSamples;
        }
      }
    }
    EXPECT_EQ(placeMismatches, 0) << "the picture lies in the same place on the background";
    ASSERT_GT(pictureSamples, 0u);
    const double mean = static_cast<double>(difference) / static_cast<double>(pictureSamples);
    std::printf("%s: mean difference %.2f of 255 per channel\n", c.path, mean);
    EXPECT_LT(mean, 6.0) << "the two scalers' results are alike";
  }
}

TEST_F(TileDecoding, TilesGoFirstToTheFasterDecoderAndNeitherDrawsAPictureCutShort) {
  const std::vector<std::byte> jpeg = fileBytes("tests/fixtures/carving/samples/exif-thumbnail.jpg");
  EXPECT_EQ(drawnTile("jpg", jpeg, tileWidth, tileHeight, magenta),
            tileByDecoder(TileDecoder::ffmpeg, "jpg", jpeg, tileWidth, tileHeight, magenta));
  const std::vector<std::byte> png = fileBytes("tests/fixtures/carving/samples/plasma.png");
  EXPECT_EQ(drawnTile("png", png, tileWidth, tileHeight, magenta),
            tileByDecoder(TileDecoder::pictureLibrary, "png", png, tileWidth, tileHeight, magenta));
  const std::vector<std::byte> gif = fileBytes("tests/qlx/fixtures/picture.gif");
  EXPECT_FALSE(drawnTile("gif", gif, tileWidth, tileHeight, magenta).empty()) << "the library draws what FFmpeg cannot";

  const std::vector<std::byte> cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3));
  EXPECT_TRUE(tileByDecoder(TileDecoder::ffmpeg, "jpg", cut, tileWidth, tileHeight, magenta).empty());
  EXPECT_TRUE(drawnTile("jpg", cut, tileWidth, tileHeight, magenta).empty());
}

// The decoders timed on camera pictures (make-camera-jpegs.sh leaves its
// pictures beside its image): each picture's tile by each decoder, and
// every picture's by the faster one on 1, 2 and 4 threads. Runs only when
// $ORVICEL_CAMERA_PICTURES names such a folder; prints, asserts nothing.
TEST_F(TileDecoding, TimesBothDecodersOnCameraPictures) {
  const char* folder = std::getenv("ORVICEL_CAMERA_PICTURES");
  if (folder == nullptr) GTEST_SKIP() << "no folder of camera pictures named";
  std::vector<std::vector<std::byte>> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::vector<std::uint8_t> bytes = test::readFileBytes(entry.path());
    pictures.emplace_back(reinterpret_cast<const std::byte*>(bytes.data()),
                          reinterpret_cast<const std::byte*>(bytes.data()) + bytes.size());
  }
  ASSERT_FALSE(pictures.empty());
  const auto seconds = [](auto from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  };
  for (const TileDecoder decoder : {TileDecoder::ffmpeg, TileDecoder::pictureLibrary}) {
    const char* name = decoder == TileDecoder::ffmpeg ? "FFmpeg" : "qlx.dll (GDI+)";
    for (const unsigned threads : {1u, 2u, 4u}) {
      constexpr int rounds = 3;
      std::atomic<std::size_t> next{0};
      std::atomic<int> failed{0};
      const auto started = std::chrono::steady_clock::now();
      std::vector<std::thread> workers;
      for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
          for (std::size_t i; (i = next++) < pictures.size() * rounds;) {
            if (tileByDecoder(decoder, "jpg", pictures[i % pictures.size()], tileWidth, tileHeight, magenta).empty()) {
              ++failed;
            }
          }
        });
      }
      for (std::thread& worker : workers) worker.join();
      const double took = seconds(started);
      std::printf("%s, %u thread(s): %zu tiles in %.2f s, %.1f tiles/s, %d failed\n", name, threads,
                  pictures.size() * rounds, took, static_cast<double>(pictures.size() * rounds) / took, failed.load());
    }
  }
}

}  // namespace
}  // namespace orvicel::win32
