/*
 * Builds BMP files byte by byte and checks that tilePictureFromBmp takes uncompressed 24- and
 * 32-bit pictures in either row order whose pixel rows are all present, and gives null for
 * palette, compressed, empty, very wide, short, far-offset, cut or wrongly signed input.
 */
#include "app/thumbnail_view/tile_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/little_endian.h"

namespace orvicel::test {
namespace {

std::vector<std::uint8_t> bmpFile(std::int32_t width, std::int32_t height, std::uint16_t bits,
                                  std::uint32_t compression = 0) {
  // Each row is padded up to a multiple of 4 bytes: 3 pixels at 32 bits is 12 bytes, and 3 pixels
  // at 24 bits, (72 + 31) / 32 * 4, is 12 too.
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4;
  // A negative height marks top-down rows; the row count is its magnitude.
  const std::uint32_t rows = static_cast<std::uint32_t>(height < 0 ? -height : height);
  // The 54 bytes are a 14-byte file header and a 40-byte info header; the pixels are filled with
  // 0x7F so they are not all zero.
  std::vector<std::uint8_t> bytes(54 + std::size_t{stride} * rows, 0x7F);
  bytes[0] = 'B';
  bytes[1] = 'M';
  storeLittleEndian<std::uint32_t>(&bytes[2], static_cast<std::uint32_t>(bytes.size()));
  storeLittleEndian<std::uint32_t>(&bytes[10], 54);
  storeLittleEndian<std::uint32_t>(&bytes[14], 40);
  storeLittleEndian<std::uint32_t>(&bytes[18], static_cast<std::uint32_t>(width));
  storeLittleEndian<std::uint32_t>(&bytes[22], static_cast<std::uint32_t>(height));
  storeLittleEndian<std::uint16_t>(&bytes[26], 1);
  storeLittleEndian<std::uint16_t>(&bytes[28], bits);
  storeLittleEndian<std::uint32_t>(&bytes[30], compression);
  return bytes;
}

TEST(TilePicture, TakesUncompressedPicturesWhosePixelsAreAllThere) {
  const auto bottomUp = tilePictureFromBmp(bmpFile(192, 144, 24));
  ASSERT_NE(bottomUp, nullptr);
  EXPECT_EQ(bottomUp->width, 192);
  EXPECT_EQ(bottomUp->height, 144);
  EXPECT_EQ(bottomUp->pixelOffset, 54u);
  const auto topDown = tilePictureFromBmp(bmpFile(3, -2, 32));
  ASSERT_NE(topDown, nullptr);
  EXPECT_EQ(topDown->height, -2);
  // 54 header bytes plus 2 rows of 12 bytes.
  EXPECT_EQ(topDown->bmp.size(), 54u + 2 * 12);
}

TEST(TilePicture, RefusesWhatThePainterCouldNotDrawSafely) {
  std::vector<std::vector<std::uint8_t>> refused;
  refused.push_back(bmpFile(3, 2, 8));          // palette pictures are not made here
  refused.push_back(bmpFile(3, 2, 24, 1));      // compressed
  refused.push_back(bmpFile(0, 2, 24));         // empty
  refused.push_back(bmpFile(5000, 1, 24));      // larger than a tile could want
  refused.push_back({'B', 'M', 0, 0});          // a header cut short
  auto truncated = bmpFile(4, 4, 24);
  truncated.resize(truncated.size() - 1);       // the last pixel row is short
  refused.push_back(truncated);
  auto farOffset = bmpFile(2, 2, 24);
  // The offset sends the pixels far past the file's end.
  storeLittleEndian<std::uint32_t>(&farOffset[10], 0xFFFFFFF0u);
  refused.push_back(farOffset);
  auto wrongMagic = bmpFile(2, 2, 24);
  wrongMagic[0] = 'X';
  refused.push_back(wrongMagic);
  // The index in the message names which refused case was taken.
  for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_EQ(tilePictureFromBmp(refused[i]), nullptr) << i;
}

}  // namespace
}  // namespace orvicel::test
