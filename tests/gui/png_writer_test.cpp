#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "tests/gui/harness/png_reader.h"
#include "tests/gui/harness/png_writer.h"
#include "tests/support/test_paths.h"

namespace orvicel::test::gui {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Random bytes: a shifted row or a swapped channel cannot go unnoticed, and
// large images barely compress, so they span several data chunks.
RgbImage noiseImage(std::uint32_t width, std::uint32_t height) {
  std::mt19937 random(width * 7919u + height);
  RgbImage image{width, height, {}};
  image.pixels.resize(image.rowBytes() * height);
  std::ranges::generate(image.pixels, [&] { return static_cast<std::uint8_t>(random()); });
  return image;
}

std::uint32_t bigEndian32(const Bytes& bytes, std::size_t offset) {
  return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
         std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
}

struct ImageSize {
  std::uint32_t width;
  std::uint32_t height;
};

class PngRoundTrip : public ::testing::TestWithParam<ImageSize> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixels) {
  const RgbImage original = noiseImage(GetParam().width, GetParam().height);

  const DecodedPng decoded = decodePng(encodePng(original));

  EXPECT_EQ(decoded.image.width, original.width);
  EXPECT_EQ(decoded.image.height, original.height);
  EXPECT_EQ(decoded.image.pixels, original.pixels);
}

// Odd widths give rows whose length is no multiple of 4, unlike a DIB's.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(ImageSize{1, 1}, ImageSize{3, 2}, ImageSize{5, 7}, ImageSize{64, 1},
                                           ImageSize{1, 64}, ImageSize{301, 203}),
                         [](const auto& test) {
                           return std::to_string(test.param.width) + "x" + std::to_string(test.param.height);
                         });

TEST(PngWriter, OnePixelFileHasTheKnownHeaderAndEnd) {
  // Every 1x1 8-bit RGB PNG starts with the signature and this IHDR, whose
  // CRC is the well-known 907753DE, and ends with the constant IEND chunk.
  const Bytes expectedStart{
      0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,  // signature
      0,    0,   0,   13,  'I',  'H',  'D',  'R',   // 13 bytes of IHDR:
      0,    0,   0,   1,   0,    0,    0,    1,     // width 1, height 1,
      8,    2,   0,   0,   0,                       // 8-bit truecolour, deflate, adaptive filters, no interlace
      0x90, 0x77, 0x53, 0xDE};                      // CRC
  const Bytes expectedEnd{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

  const Bytes file = encodePng(RgbImage{1, 1, {0x12, 0x34, 0x56}});

  ASSERT_GT(file.size(), expectedStart.size() + expectedEnd.size());
  EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(expectedStart.size())), expectedStart);
  EXPECT_EQ(Bytes(file.end() - static_cast<std::ptrdiff_t>(expectedEnd.size()), file.end()), expectedEnd);
}

TEST(PngWriter, ImageDataIsAFilterByteBeforeEachRow) {
  const RgbImage image{2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  const Bytes file = encodePng(image);

  // The only IDAT chunk follows the 8-byte signature and the 25-byte IHDR.
  constexpr std::size_t kDataChunk = 33;
  ASSERT_EQ(Bytes(file.begin() + kDataChunk + 4, file.begin() + kDataChunk + 8), (Bytes{'I', 'D', 'A', 'T'}));
  const std::uint32_t length = bigEndian32(file, kDataChunk);
  Bytes rows(64);
  uLongf rowsSize = rows.size();
  ASSERT_EQ(uncompress(rows.data(), &rowsSize, file.data() + kDataChunk + 8, length), Z_OK);
  rows.resize(rowsSize);

  EXPECT_EQ(rows, (Bytes{0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}));
}

struct InvalidImage {
  const char* name;
  RgbImage image;
};

class PngWriterRejects : public ::testing::TestWithParam<InvalidImage> {};

TEST_P(PngWriterRejects, ImagesPngCannotHold) { EXPECT_THROW(encodePng(GetParam().image), std::invalid_argument); }

INSTANTIATE_TEST_SUITE_P(Images, PngWriterRejects,
                         ::testing::Values(InvalidImage{"ZeroWidth", RgbImage{0, 4, {}}},
                                           InvalidImage{"ZeroHeight", RgbImage{4, 0, {}}},
                                           InvalidImage{"PixelsMissing", RgbImage{2, 1, Bytes(5)}},
                                           InvalidImage{"PixelsLeftOver", RgbImage{2, 1, Bytes(7)}}),
                         [](const auto& test) { return std::string(test.param.name); });

// The round trip is only as strong as the reader's checks: each damage must
// be noticed.
struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
};

class PngReaderRejects : public ::testing::TestWithParam<Damage> {};

TEST_P(PngReaderRejects, DamagedFiles) {
  Bytes file = encodePng(noiseImage(3, 2));
  GetParam().apply(file);
  EXPECT_THROW(decodePng(file), PngFormatError);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, PngReaderRejects,
    ::testing::Values(Damage{"Signature", [](Bytes& file) { file[1] = 'p'; }},
                      Damage{"HeaderWidth", [](Bytes& file) { file[19] ^= 0x01; }},
                      Damage{"HeaderCrc", [](Bytes& file) { file[29] ^= 0x01; }},
                      Damage{"ImageData", [](Bytes& file) { file[41] ^= 0x10; }},
                      Damage{"MissingEnd", [](Bytes& file) { file.resize(file.size() - 12); }},
                      Damage{"Truncated", [](Bytes& file) { file.pop_back(); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PngFile, WrittenFileReadsBack) {
  const ScratchFolder folder("png-file");
  const RgbImage original = noiseImage(17, 9);

  writePngFile(folder / "picture.png", original);

  EXPECT_EQ(readPngFile(folder / "picture.png").image.pixels, original.pixels);
}

}  // namespace
}  // namespace orvicel::test::gui
