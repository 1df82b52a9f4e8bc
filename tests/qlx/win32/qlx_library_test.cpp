// qlx.dll as the program uses it: loaded by name, its four routines
// resolved, pictures of every supported format decoded, the toolbar strips
// served from the program's resources.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/icons/win32/qlx_library.h"
#include "qlx/picture_fit.h"
#include "tests/gui/harness/dib_canvas.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

// A missing fixture reads as an empty vector, which the callers assert against.
std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream file(test::sourcePath("tests/qlx/fixtures/" + name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Width and height from a BMP file image's info header.
std::pair<std::int32_t, std::int32_t> bmpSize(const std::uint8_t* bmp) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Width and height sit at offsets 18 and 22: the 14-byte file header, then 4 and 8 bytes into
  // the info header. memcpy avoids unaligned reads.
  std::memcpy(&width, bmp + 18, 4);
  std::memcpy(&height, bmp + 22, 4);
  return {width, height};
}

class QlxLibraryTest : public ::testing::Test {
 protected:
  // The library is loaded once for the whole suite and unloaded after its last test; each test
  // only takes the shared qlxLibrary() reference.
  static void SetUpTestSuite() {
    ASSERT_NE(loadQlxLibrary(test::buildPath("app/qlx.dll").wstring().c_str()), nullptr);
  }
  static void TearDownTestSuite() { unloadQlxLibrary(); }
  const QlxLibrary& library = qlxLibrary();
};

TEST_F(QlxLibraryTest, ResolvesAllFourRoutines) {
  EXPECT_TRUE(library.servesStrips());
  EXPECT_TRUE(library.decodesPictures());
}

TEST_F(QlxLibraryTest, DecodesEveryFormatToItsOwnSizeOrIntoABox) {
  for (const char* format : {"jpg", "png", "gif", "bmp", "tif", "ico"}) {
    const std::vector<std::uint8_t> bytes = fixture(std::string("picture.") + format);
    ASSERT_FALSE(bytes.empty()) << format;
    void* bmp = nullptr;
    DWORD length = 0;
    QlxStream stream = nullptr;
    // Zero width and height ask for the picture at its own size, returned as a BMP file image in
    // memory.
    ASSERT_TRUE(library.memDrawImage(format, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, 0, 0, 0, 0,
                                     0xFFFFFF, -1, &bmp, &length, &stream))
        << format;
    ASSERT_NE(bmp, nullptr);
    const auto* image = static_cast<const std::uint8_t*>(bmp);
    EXPECT_EQ(pictures::bmpFileImageLength({image, length}), length) << format;
    // Every fixture is the same 7x5 gradient, whatever its format.
    EXPECT_EQ(bmpSize(image), std::make_pair(7, 5)) << format;
    // The red end of the gradient is on the top row: the last row stored.
    const std::uint8_t* topLeft = image + 54 + 24 * 4;
    EXPECT_GT(topLeft[2], 150) << format;
    EXPECT_LT(topLeft[0], 100) << format;
    // Freeing the stream sets the handle back to null.
    library.freeMemoryStream(&stream);
    EXPECT_EQ(stream, nullptr);

    // With a 192x144 box the image comes back at the box's size.
    ASSERT_TRUE(library.memDrawImage(format, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, 0, 0, 192, 144,
                                     0xFFFFFF, -1, &bmp, &length, &stream));
    EXPECT_EQ(bmpSize(static_cast<const std::uint8_t*>(bmp)), std::make_pair(192, 144)) << format;
    library.freeMemoryStream(&stream);
  }
}

TEST_F(QlxLibraryTest, DrawsIntoADeviceContextAtThePlaceAsked) {
  const std::vector<std::uint8_t> bytes = fixture("picture.png");
  test::gui::DibCanvas canvas(20, 20);
  const RECT all{0, 0, 20, 20};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Given a device context, it draws at (10, 10) and asks for no in-memory image.
  ASSERT_TRUE(library.memDrawImage("png", bytes.data(), static_cast<DWORD>(bytes.size()), canvas.dc(), 10, 10, 0, 0,
                                   0xFFFFFF, -1, nullptr, nullptr, nullptr));
  const auto pixels = canvas.pixels();
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFFFFFFu);                  // untouched outside
  // Canvas pixels are 0x00RRGGBB, so bits 16 to 23 hold red.
  EXPECT_GT((pixels[10 * 20 + 10] >> 16) & 0xFF, 150u);         // red corner at (10, 10)
  // Column 17 is just past the 7 pixels drawn from column 10.
  EXPECT_EQ(pixels[10 * 20 + 17] & 0xFFFFFF, 0xFFFFFFu);        // 7 pixels wide
}

TEST_F(QlxLibraryTest, RefusesWhatIsNoPicture) {
  const std::uint8_t junk[] = {'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 1, 2, 3};
  void* bmp = nullptr;
  DWORD length = 0;
  QlxStream stream = nullptr;
  // A BMP signature with a header the 13 bytes cannot back is refused, as is an empty input; no
  // stream is left behind.
  EXPECT_FALSE(library.memDrawImage("bmp", junk, sizeof junk, nullptr, 0, 0, 0, 0, 0, -1, &bmp, &length, &stream));
  EXPECT_FALSE(library.memDrawImage("bmp", junk, 0, nullptr, 0, 0, 0, 0, 0, -1, &bmp, &length, &stream));
  EXPECT_EQ(stream, nullptr);
}

TEST_F(QlxLibraryTest, ServesToolbarStripsOnTheirBackground) {
  QlxBitmap strip{};
  ASSERT_TRUE(library.loadBitmapAsResource(L"TOOLBAR", &strip, 0xFFFFFF, 0x123456, qlxFlattenToRgb));
  // The strip holds 17 pictures of 24x24 side by side.
  EXPECT_EQ(strip.width, 17 * 24);
  EXPECT_EQ(strip.height, 24);
  BITMAP shape{};
  ASSERT_TRUE(GetObjectW(strip.bitmap, sizeof shape, &shape));
  EXPECT_EQ(shape.bmBitsPixel, 24);
  // The corner of the first picture is background: 0x00RRGGBB in, stored blue first.
  const auto* row = static_cast<const std::uint8_t*>(shape.bmBits);
  EXPECT_EQ(row[0], 0x56);
  EXPECT_EQ(row[1], 0x34);
  EXPECT_EQ(row[2], 0x12);
  library.freeBitmap(&strip);
  EXPECT_EQ(strip.bitmap, nullptr);

  // An unknown strip name fails and leaves the bitmap handle null.
  EXPECT_FALSE(library.loadBitmapAsResource(L"NO-SUCH-STRIP", &strip, 0xFFFFFF, 0, qlxFlattenToRgb));
  EXPECT_EQ(strip.bitmap, nullptr);
}

}  // namespace
}  // namespace orvicel::win32
