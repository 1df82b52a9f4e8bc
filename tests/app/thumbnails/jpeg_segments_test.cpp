// The walk over a JPEG's header segments that the Exif thumbnail and the
// frame size share.
#include "app/thumbnails/jpeg_segments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace orvicel {
namespace {

// Lets the test bytes be written as plain hex literals.
std::vector<std::byte> bytesFromInts(std::initializer_list<int> values) {
  std::vector<std::byte> bytes;
  for (const int value : values) bytes.push_back(static_cast<std::byte>(value));
  return bytes;
}

// The callback returns false every time, so the walk never stops early and reports each segment it
// reaches up to the scan.
std::vector<std::uint8_t> markersWalked(const std::vector<std::byte>& jpeg) {
  std::vector<std::uint8_t> markers;
  findJpegSegment(std::span(jpeg), [&](const JpegSegment& segment) {
    markers.push_back(segment.marker);
    return false;
  });
  return markers;
}

TEST(JpegSegments, WalksTheSegmentsInOrderUpToTheScanSkippingFillBytes) {
  // APP0 starts at 2, and its length 4 covers the two length bytes plus two body bytes, so its
  // body starts at 6. The three FF fill bytes are skipped, and the APP1 after the scan is never
  // walked.
  const auto jpeg = bytesFromInts({0xFF, 0xD8,                          // start of image
                             0xFF, 0xE0, 0x00, 0x04, 0xAA, 0xBB,  // APP0, two body bytes
                             0xFF, 0xFF, 0xFF,                    // fill bytes
                             0xFF, 0xDB, 0x00, 0x02,              // tables, empty body
                             0xFF, 0xDA, 0x00, 0x02,              // the scan ends the walk
                             0xFF, 0xE1, 0x00, 0x02});
  EXPECT_EQ(markersWalked(jpeg), (std::vector<std::uint8_t>{0xE0, 0xDB}));
  // Returning true for APP0 stops the walk there, and findJpegSegment hands that segment back.
  const auto app0 = findJpegSegment(std::span(jpeg), [](const JpegSegment& s) { return s.marker == 0xE0; });
  ASSERT_TRUE(app0);
  EXPECT_EQ(app0->bodyAt, 6u);
  EXPECT_EQ(app0->body.size(), 2u);
  EXPECT_EQ(app0->body[1], std::byte{0xBB});
}

TEST(JpegSegments, StopsAtBytesThatAreNoSegment) {
  const struct {
    const char* what;
    std::vector<std::byte> jpeg;
  } cases[] = {
      {"no JPEG start", bytesFromInts({0xFF, 0xD9, 0xFF, 0xE0, 0x00, 0x02})},
      {"no marker", bytesFromInts({0xFF, 0xD8, 0x12, 0xE0, 0x00, 0x02})},
      {"a length below its own two bytes", bytesFromInts({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01})},
      {"a length past the end", bytesFromInts({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x09, 0x00})},
  };
  // Each case must stop before any segment is reported. Lengths of 1 (below its own two bytes) and
  // 9 (with only one byte left) are both refused.
  for (const auto& c : cases) EXPECT_TRUE(markersWalked(c.jpeg).empty()) << c.what;
}

}  // namespace
}  // namespace orvicel
