/*
 * Tests the picture helpers: fitIntoBox scales a picture into a box keeping its aspect ratio,
 * never enlarging and centring it, isAcceptablePictureSize rejects empty, negative and oversized
 * dimensions, and bmpFileImage builds a 24-bit bottom-up BMP file image whose length
 * bmpFileImageLength reads back.
 */
#include "qlx/picture_fit.h"

#include <gtest/gtest.h>

namespace orvicel::pictures {
namespace {

TEST(PictureFit, KeepsAspectNeverEnlargesAndCentres) {
  struct Case {
    int pictureWidth, pictureHeight, boxWidth, boxHeight;
    PixelRect expected;
  };
  // Scaled sizes and offsets round down: 1000x100 scales by 192/1000 to 192x19, centred at (144 -
  // 19) / 2 = 62; 100x1000 becomes 14x144 at left 89; 50x40 stays as it is at ((192 - 50) / 2,
  // (144 - 40) / 2) = (71, 52). A zero dimension gives an empty rectangle.
  const Case cases[] = {
      {400, 300, 192, 144, {0, 0, 192, 144}},
      {1000, 100, 192, 144, {0, 62, 192, 19}},
      {100, 1000, 192, 144, {89, 0, 14, 144}},
      {50, 40, 192, 144, {71, 52, 50, 40}},  // small pictures stay small
      {1, 100000, 192, 144, {95, 0, 1, 144}},  // never thinner than a pixel
      {0, 40, 192, 144, {}},
      {50, 40, 0, 144, {}},
  };
  for (const Case& c : cases) {
    const PixelRect got = fitIntoBox(c.pictureWidth, c.pictureHeight, c.boxWidth, c.boxHeight);
    EXPECT_EQ(got.left, c.expected.left) << c.pictureWidth << "x" << c.pictureHeight;
    EXPECT_EQ(got.top, c.expected.top) << c.pictureWidth << "x" << c.pictureHeight;
    EXPECT_EQ(got.width, c.expected.width) << c.pictureWidth << "x" << c.pictureHeight;
    EXPECT_EQ(got.height, c.expected.height) << c.pictureWidth << "x" << c.pictureHeight;
  }
}

TEST(PictureFit, RefusesPicturesTooLargeToHold) {
  EXPECT_TRUE(isAcceptablePictureSize(8192, 8192));
  EXPECT_FALSE(isAcceptablePictureSize(65536, 65536));
  EXPECT_FALSE(isAcceptablePictureSize(0x7FFFFFFF, 2));
  EXPECT_FALSE(isAcceptablePictureSize(0, 10));
  EXPECT_FALSE(isAcceptablePictureSize(10, -1));
}

TEST(PictureFit, BmpFileImageHasBottomUpPaddedRows) {
  // 3 x 2: rows of 9 bytes padded to 12.
  const std::uint32_t pixels[] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112};
  const auto bmp = bmpFileImage(3, 2, pixels);
  // 14 bytes of file header, 40 of info header, and two rows of 12 bytes each.
  ASSERT_EQ(bmp.size(), 14u + 40u + 24u);
  EXPECT_EQ(bmpFileImageLength(bmp), bmp.size());
  EXPECT_EQ(bmp[28], 24);  // bits per pixel
  // The first stored row is the bottom one, blue first.
  EXPECT_EQ(bmp[54], 0x0C);
  EXPECT_EQ(bmp[55], 0x0B);
  EXPECT_EQ(bmp[56], 0x0A);
  // The second stored row is the top one: its first byte is the blue of 0x010203.
  EXPECT_EQ(bmp[54 + 12], 0x03);
  // Byte 8 of a row is the red of its third pixel, 0x070809.
  EXPECT_EQ(bmp[54 + 12 + 8], 0x07);
  // Ten bytes cannot hold the headers, so no length is read from them.
  EXPECT_EQ(bmpFileImageLength(std::span<const std::uint8_t>(bmp).first(10)), 0u);
}

}  // namespace
}  // namespace orvicel::pictures
