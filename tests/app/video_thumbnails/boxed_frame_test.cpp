// The box a frame is scaled into, the blank test, the canvas and the BMP.
#include "app/video_thumbnails/boxed_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/video_thumbnails/video_extensions.h"
#include "core/little_endian.h"

namespace orvicel {
namespace {

// Builds width*height pixels of one colour as packed RGB, 3 bytes per pixel.
std::vector<std::uint8_t> flat(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {r, g, b});
  return rgb;
}

// Stripes of two greys, one column wide each: every 4th pixel lands on the
// same stripe when the width is a multiple of 4, so the width is odd.
std::vector<std::uint8_t> stripes(int width, int height, std::uint8_t low, std::uint8_t high) {
  std::vector<std::uint8_t> rgb;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const std::uint8_t v = column % 2 == 0 ? low : high;
      rgb.insert(rgb.end(), {v, v, v});
    }
  }
  return rgb;
}

// The limiting side fills the box, the other keeps the ratio, and each side is rounded down to
// even. E.g. 720x1280 into 192x144: height limits, so width = 144*720/1280 = 81, which becomes 80.
// 4096x1 gives a height of 192/4096, which is 0. Non-positive source or box sides give 0x0.
TEST(FitSizeKeepAspect, TheLimitingSideFillsTheBoxAndSidesAreEven) {
  struct Case {
    int sourceWidth, sourceHeight, boxWidth, boxHeight, width, height;
  };
  const Case cases[] = {
      {1920, 1080, 192, 144, 192, 108},  // wide: full width, rows 18.. on the canvas
      {720, 1280, 192, 144, 80, 144},    // portrait: 81 rounds down to 80
      {320, 240, 192, 144, 192, 144},    // the box's own ratio
      {100, 100, 192, 144, 144, 144},
      {10, 10, 192, 144, 144, 144},      // small sources are enlarged
      {4096, 1, 192, 144, 192, 0},       // too thin: a side of 0
      {0, 100, 192, 144, 0, 0},
      {100, 100, 0, 144, 0, 0},
      {-5, 100, 192, 144, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " in " << c.boxWidth << "x" << c.boxHeight);
    const ThumbnailBox fitted = fitSizeKeepAspect(c.sourceWidth, c.sourceHeight, {c.boxWidth, c.boxHeight});
    EXPECT_EQ(fitted.width, c.width);
    EXPECT_EQ(fitted.height, c.height);
  }
}

// Each side must lie in 1..4096, so 4096x4096 is the largest square accepted.
TEST(FrameSizeAllowed, SidesAndPixelsAreBounded) {
  EXPECT_TRUE(frameSizeAllowed(1, 1));
  EXPECT_TRUE(frameSizeAllowed(4096, 4096));
  EXPECT_FALSE(frameSizeAllowed(4097, 1));
  EXPECT_FALSE(frameSizeAllowed(0, 10));
  EXPECT_FALSE(frameSizeAllowed(10, -1));
}

// Stripes 20 grey levels apart still count as blank while stripes 60 apart do not, so a small
// spread of brightness is tolerated. Frames of one or three pixels, an empty frame, and a buffer
// shorter than width*height*3 are all expected to be blank.
TEST(IsBlankFrame, DarkBrightAndFlatPicturesAreBlankAndContentIsNot) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> rgb;
    int width, height;
    bool blank;
  };
  const Case cases[] = {
      {"black", flat(31, 9, 0, 0, 0), 31, 9, true},
      {"white", flat(31, 9, 255, 255, 255), 31, 9, true},
      {"flat grey", flat(31, 9, 128, 128, 128), 31, 9, true},
      {"grey stripes 20 apart", stripes(31, 9, 118, 138), 31, 9, true},
      {"grey stripes 60 apart", stripes(31, 9, 98, 158), 31, 9, false},
      {"one pixel", flat(1, 1, 128, 128, 128), 1, 1, true},
      {"three pixels", {0, 0, 0, 255, 255, 255, 0, 0, 0}, 3, 1, true},
      {"fewer bytes than the size", flat(2, 2, 128, 128, 128), 31, 9, true},
      {"no pixels", {}, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(isBlankFrame(c.rgb, c.width, c.height), c.blank);
  }
}

// A 192x108 picture in a 192x144 box leaves (144-108)/2 = 18 black rows above, so rows 18 to 125
// carry it and row 126 is black. An 80x144 portrait leaves (192-80)/2 = 56 black columns on the
// left, so columns 56 to 135 carry it. Only the red byte is read: 9 inside, 0 in the margin.
TEST(CentreOnCanvas, TheMarginsStayBlackAndThePictureSitsInTheMiddle) {
  const ThumbnailBox box{192, 144};
  const ThumbnailBox size{192, 108};
  const std::vector<std::uint8_t> canvas = centreOnCanvas(flat(size.width, size.height, 9, 8, 7), size, box);
  ASSERT_EQ(canvas.size(), 192u * 144 * 3);
  auto at = [&](int row, int column) { return canvas[(static_cast<std::size_t>(row) * 192 + column) * 3]; };
  EXPECT_EQ(at(17, 100), 0);
  EXPECT_EQ(at(18, 0), 9);
  EXPECT_EQ(at(125, 191), 9);
  EXPECT_EQ(at(126, 100), 0);

  const std::vector<std::uint8_t> portrait = centreOnCanvas(flat(80, 144, 9, 8, 7), {80, 144}, box);
  auto atPortrait = [&](int row, int column) { return portrait[(static_cast<std::size_t>(row) * 192 + column) * 3]; };
  EXPECT_EQ(atPortrait(0, 55), 0);
  EXPECT_EQ(atPortrait(0, 56), 9);
  EXPECT_EQ(atPortrait(143, 135), 9);
  EXPECT_EQ(atPortrait(143, 136), 0);
}

// Five pixels of 3 bytes make 15-byte rows, padded to 16; 54 header bytes plus 2*16 give 86. The
// header gives an info size of 40, a height of -2, one plane, 24 bits, no compression, an image
// size of 32 and 2835 pixels per metre both ways.
TEST(MakeBmpFromRgb, HeaderRowsAndPaddingOfAFiveByTwoPicture) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < 10; ++i) rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i), 100, 200});
  const auto bmp = makeBmpFromRgb(rgb, 5, 2);
  ASSERT_TRUE(bmp.has_value());
  ASSERT_EQ(bmp->size(), 86u);  // rows of 15 bytes padded to 16
  const auto* b = reinterpret_cast<const std::uint8_t*>(bmp->data());
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(b + 2), 86u);
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(b + 10), 54u);
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(b + 14), 40u);
  EXPECT_EQ(static_cast<std::int32_t>(loadLittleEndian<std::uint32_t>(b + 18)), 5);
  EXPECT_EQ(static_cast<std::int32_t>(loadLittleEndian<std::uint32_t>(b + 22)), -2);  // top row first
  EXPECT_EQ(loadLittleEndian<std::uint16_t>(b + 26), 1u);
  EXPECT_EQ(loadLittleEndian<std::uint16_t>(b + 28), 24u);
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(b + 30), 0u);
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(b + 34), 32u);
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(b + 38), 2835u);
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(b + 42), 2835u);
  // Blue, green, red; the pad byte after each row.
  EXPECT_EQ(b[54], 200);
  EXPECT_EQ(b[55], 100);
  EXPECT_EQ(b[56], 0);
  EXPECT_EQ(b[54 + 15], 0);
  // Row two starts at 54+16. Its third byte is the red of pixel 5, which was set to its index, 5.
  EXPECT_EQ(b[54 + 16 + 2], 5);  // the second row starts with pixel 5
}

// The 4x4 buffer holds 48 bytes. Zero or negative sides fail, as does any size needing more bytes
// than that; 5000x5100 is expected to fail on the picture bound.
TEST(MakeBmpFromRgb, RefusesSizesItCannotFill) {
  const std::vector<std::uint8_t> rgb = flat(4, 4, 1, 2, 3);
  EXPECT_FALSE(makeBmpFromRgb(rgb, 0, 4));
  EXPECT_FALSE(makeBmpFromRgb(rgb, 4, -1));
  EXPECT_FALSE(makeBmpFromRgb(rgb, 5, 4));       // more pixels than given
  EXPECT_FALSE(makeBmpFromRgb(rgb, 5000, 5100));  // beyond the picture bound
  EXPECT_TRUE(makeBmpFromRgb(rgb, 4, 4));
}

// Matching is exact and case-sensitive: upper case, a trailing space, a prefix such as mp, or a
// longer name such as mpeg4 do not match.
TEST(IsVideoExtension, MatchesLowerCaseExtensionsExactly) {
  for (const char* yes : {"mp4", "mkv", "webm", "dvr-ms", "3gp", "cmv", "ts"}) EXPECT_TRUE(isVideoExtension(yes)) << yes;
  for (const char* no : {"MP4", "mpeg4", "", "mp", "jpg", "mp4 "}) EXPECT_FALSE(isVideoExtension(no)) << no;
}

}  // namespace
}  // namespace orvicel
