#include "app/thumbnails/embedded_jpegs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;

void appendBytes(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A JPEG of `width` x `height`: SOI, an APP1 segment holding `inner` (a
// camera puts its thumbnail there, end mark and all), a frame header, a
// scan whose data holds a stuffed FF 00 and a restart mark, then EOI.
Bytes jpegWithApp1(int width, int height, const Bytes& inner = {}, std::size_t scanBytes = 40) {
  Bytes out{0xFF, 0xD8};
  const std::size_t app1 = inner.size() + 2;
  appendBytes(out, {0xFF, 0xE1, static_cast<std::uint8_t>(app1 >> 8), static_cast<std::uint8_t>(app1)});
  appendBytes(out, inner);
  appendBytes(out, {0xFF, 0xC0, 0x00, 0x0B, 0x08, static_cast<std::uint8_t>(height >> 8),
                    static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width >> 8),
                    static_cast<std::uint8_t>(width), 0x01, 0x01, 0x11, 0x00});
  appendBytes(out, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
  for (std::size_t i = 0; i < scanBytes; ++i) out.push_back(static_cast<std::uint8_t>(0x11 + i % 0x60));
  appendBytes(out, {0xFF, 0x00, 0x12, 0xFF, 0xD3, 0x34});
  appendBytes(out, {0xFF, 0xD9});
  return out;
}

std::span<const std::byte> view(const Bytes& bytes) { return std::as_bytes(std::span(bytes)); }

TEST(EmbeddedJpegs, AWholeJpegEndsAtItsOwnEndMarkNotAtItsThumbnails) {
  const Bytes thumbnail = jpegWithApp1(160, 120);
  const Bytes preview = jpegWithApp1(1600, 1200, thumbnail, 500);
  Bytes trailing = preview;
  appendBytes(trailing, {0x00, 0xFF, 0xD9, 0x55});
  EXPECT_EQ(wholeJpegLength(view(trailing)), preview.size());
  EXPECT_EQ(wholeJpegLength(view(thumbnail)), thumbnail.size());
}

TEST(EmbeddedJpegs, BrokenPicturesAreNotWhole) {
  const Bytes whole = jpegWithApp1(640, 480);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"cut in its scan data", Bytes(whole.begin(), whole.end() - 6)});
  cases.push_back({"cut in a segment's length", Bytes(whole.begin(), whole.begin() + 8)});
  Bytes noScan{0xFF, 0xD8, 0xFF, 0xD9};
  cases.push_back({"no scan before its end mark", noScan});
  Bytes badLength = whole;
  badLength[4] = 0xFF;  // APP1 runs past the end
  cases.push_back({"a segment longer than the bytes", badLength});
  Bytes notMarker = whole;
  notMarker[2] = 0x00;
  cases.push_back({"no marker after the start", notMarker});
  for (const Case& c : cases) EXPECT_FALSE(wholeJpegLength(view(c.bytes))) << c.name;
}

TEST(EmbeddedJpegs, TheLargestWholePictureOfARawFileIsFound) {
  // A RAW file: header noise, a small thumbnail, a false start, the large
  // preview (with its own Exif thumbnail inside), a medium one, a cut one
  // that would be the largest.
  Bytes raw(300, 0x2A);
  raw[100] = 0xFF;
  raw[101] = 0xD8;
  raw[102] = 0xFF;  // a start that leads nowhere
  const Bytes small = jpegWithApp1(160, 120);
  appendBytes(raw, small);
  const std::size_t largeAt = raw.size();
  const Bytes large = jpegWithApp1(2000, 1500, jpegWithApp1(160, 120), 800);
  appendBytes(raw, large);
  appendBytes(raw, Bytes(50, 0));
  appendBytes(raw, jpegWithApp1(1000, 750));
  const Bytes cut = jpegWithApp1(6000, 4000);
  appendBytes(raw, Bytes(cut.begin(), cut.end() - 3));

  const std::optional<EmbeddedJpeg> found = largestEmbeddedJpeg(view(raw));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->offset, largeAt);
  EXPECT_EQ(found->length, large.size());
  EXPECT_EQ(found->size.width, 2000);
  EXPECT_EQ(found->size.height, 1500);
  EXPECT_FALSE(largestEmbeddedJpeg(view(Bytes(4096, 0xFF))));
  EXPECT_FALSE(largestEmbeddedJpeg({}));
}

}  // namespace
}  // namespace orvicel
