// Which bytes a tile decodes a JPEG from, over synthetic camera pictures
// whose frame headers and Exif thumbnails are laid out byte by byte.
#include "app/thumbnails/tile_jpeg_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/thumbnails/jpeg_frame_size.h"

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The big-endian length field counts itself as well as the body. For example, frameHeader's 9-byte
// body gives 00 0B.
Bytes markerSegment(std::uint8_t marker, const Bytes& body) {
  Bytes s{0xFF, marker, static_cast<std::uint8_t>((body.size() + 2) >> 8), static_cast<std::uint8_t>(body.size() + 2)};
  append(s, body);
  return s;
}

// The body holds precision 8, then height and width in big-endian order, then one component with
// id 1, sampling 0x11 and table 0. The default marker 0xC0 is baseline; 0xC2 is passed for
// progressive.
Bytes frameHeader(int width, int height, std::uint8_t marker = 0xC0) {
  return markerSegment(marker, {8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
                          static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 1, 1, 0x11, 0});
}

// A start-of-scan segment of length 8, three bytes of scan data, then the end-of-image mark.
const Bytes scanAndEnd{0xFF, 0xDA, 0x00, 0x08, 1, 1, 0, 0, 63, 0, 0x12, 0x34, 0x56, 0xFF, 0xD9};

// A plain JPEG of the size: SOI, the segments, its frame header, a scan.
Bytes plainJpeg(int width, int height, const Bytes& before = {}) {
  Bytes j{0xFF, 0xD8};
  append(j, before);
  append(j, frameHeader(width, height));
  append(j, scanAndEnd);
  return j;
}

// Little-endian, matching the II byte order written at the TIFF header's start.
void putLittle16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void putLittle32(Bytes& b, std::size_t at, std::uint32_t v) {
  putLittle16(b, at, v & 0xFFFF);
  putLittle16(b, at + 2, v >> 16);
}

// An Exif segment whose IFD1 names `thumbnail` as `namedLength` bytes
// (its real length when none is given): an empty IFD0 at 8, IFD1 at 14,
// the thumbnail at 44.
Bytes thumbnailExifSegment(const Bytes& thumbnail, std::size_t namedLength) {
  // TIFF offsets count from this header, which follows the Exif\0\0 prefix. IFD0's entry count at
  // 8 stays zero, and its next-IFD pointer at 10 gives 14. IFD1 holds the two entries 0x0201 (the
  // thumbnail's offset, 44) and 0x0202 (its length). Its own next pointer at 40 stays zero.
  Bytes tiff(44);
  tiff[0] = 'I', tiff[1] = 'I', tiff[2] = '*';
  putLittle32(tiff, 4, 8);
  putLittle32(tiff, 10, 14);
  putLittle16(tiff, 14, 2);
  putLittle16(tiff, 16, 0x0201), putLittle16(tiff, 18, 4), putLittle32(tiff, 20, 1), putLittle32(tiff, 24, 44);
  putLittle16(tiff, 28, 0x0202), putLittle16(tiff, 30, 4), putLittle32(tiff, 32, 1);
  putLittle32(tiff, 36, static_cast<std::uint32_t>(namedLength));
  append(tiff, thumbnail);
  // The six-byte Exif prefix sits in front of the TIFF data inside an APP1 segment.
  Bytes body{'E', 'x', 'i', 'f', 0, 0};
  append(body, tiff);
  return markerSegment(0xE1, body);
}

Bytes cameraJpeg(int width, int height, const Bytes& thumbnail) {
  return plainJpeg(width, height, thumbnailExifSegment(thumbnail, thumbnail.size()));
}

// A view over b; b must outlive it.
std::span<const std::byte> byteSpan(const Bytes& b) { return std::as_bytes(std::span(b)); }

Bytes withZeros(Bytes b, std::size_t count) {
  b.resize(b.size() + count, 0);
  return b;
}

const Bytes thumbnail160 = plainJpeg(160, 120);

struct TileSourceCase {
  std::string name;
  Bytes picture;
  int boxWidth;
  int boxHeight;
  bool fromThumbnail;
};

TEST(TileJpegSource, TakesTheExifThumbnailOnlyWhereItIsWholeOfTheShapeAndBigEnough) {
  // Dropping 5 bytes removes the last three scan bytes and the end-of-image mark.
  Bytes cutThumbnail = plainJpeg(160, 120, {});
  cutThumbnail.resize(cutThumbnail.size() - 5);
  // The box cases pin the enlargement limit. A 160x120 thumbnail may grow 1.2 times for 192x144
  // and 1.25 times for 200x150, but not for 201x151 or 1.5 times for 240x180. A 6000x4000 picture
  // accepts 160x107, rounded from 106.67, but not 160x120.
  const std::vector<TileSourceCase> cases{
      {"no Exif segment", plainJpeg(4000, 3000), 192, 144, false},
      {"a camera's 160x120 in the tile's box", cameraJpeg(4000, 3000, thumbnail160), 192, 144, true},
      {"in a tall box", cameraJpeg(4000, 3000, thumbnail160), 97, 203, true},
      {"a thumbnail larger than the box", cameraJpeg(4000, 3000, plainJpeg(320, 240)), 192, 144, true},
      {"a tiny thumbnail", cameraJpeg(4000, 3000, plainJpeg(80, 60)), 192, 144, false},
      {"a box it would be enlarged 1.5 times for", cameraJpeg(4000, 3000, thumbnail160), 240, 180, false},
      {"enlarged by exactly a quarter", cameraJpeg(4000, 3000, thumbnail160), 200, 150, true},
      {"a pixel past a quarter", cameraJpeg(4000, 3000, thumbnail160), 201, 151, false},
      {"a 4:3 thumbnail of a 3:2 picture (bands)", cameraJpeg(6000, 4000, thumbnail160), 192, 144, false},
      {"a rounded 3:2 thumbnail of a 3:2 picture", cameraJpeg(6000, 4000, plainJpeg(160, 107)), 192, 144, true},
      {"portrait", cameraJpeg(3000, 4000, plainJpeg(120, 160)), 192, 144, true},
      {"a thumbnail cut short", cameraJpeg(4000, 3000, cutThumbnail), 192, 144, false},
      {"a thumbnail padded with zeros", cameraJpeg(4000, 3000, withZeros(thumbnail160, 64)), 192, 144, true},
      {"a thumbnail without frame header", cameraJpeg(4000, 3000, {0xFF, 0xD8, 0xFF, 0xD9}), 192, 144, false},
      {"a thumbnail named longer than its segment",
       plainJpeg(4000, 3000, thumbnailExifSegment(thumbnail160, thumbnail160.size() + 1)), 192, 144, false},
      {"an empty box", cameraJpeg(4000, 3000, thumbnail160), 0, 144, false},
  };
  for (const TileSourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::span<const std::byte> picture = byteSpan(c.picture);
    // The returned bytes point into the given span, so the picture must outlive chosen.
    const TileJpeg chosen = tileJpegSource(picture, c.boxWidth, c.boxHeight);
    // When the whole picture is chosen, it is the same span, identical in start and size.
    if (!c.fromThumbnail) {
      EXPECT_EQ(chosen.source, TileJpegSource::wholePicture);
      EXPECT_EQ(chosen.bytes.data(), picture.data());
      EXPECT_EQ(chosen.bytes.size(), picture.size());
      continue;
    }
    ASSERT_EQ(chosen.source, TileJpegSource::exifThumbnail);
    // The thumbnail's own bytes, inside the picture, and not the picture's
    // frame.
    ASSERT_GE(chosen.bytes.data(), picture.data());
    ASSERT_LE(chosen.bytes.data() + chosen.bytes.size(), picture.data() + picture.size());
    // The chosen bytes must parse as a JPEG of their own.
    const auto size = jpegFrameSize(chosen.bytes);
    ASSERT_TRUE(size.has_value());
    // Below 1000 separates a thumbnail's frame, at most 320 wide here, from the 4000- or 6000-wide
    // picture.
    EXPECT_LT(size->width, 1000);
  }
}

TEST(TileJpegSource, AThumbnailWhosePictureHasNoFrameHeaderIsNotTaken) {
  // Cut inside the picture's tables, before its frame header: nothing says
  // the thumbnail has the picture's shape.
  const Bytes camera = cameraJpeg(4000, 3000, thumbnail160);
  // Keeps the SOI, the whole Exif segment and only the FF C0 of the picture's frame header.
  // namedLength 0 gives a segment of the same size, since the length is a fixed four-byte field.
  const Bytes cut(camera.begin(),
                  camera.begin() + static_cast<std::ptrdiff_t>(thumbnailExifSegment(thumbnail160, 0).size() + 4));
  EXPECT_EQ(tileJpegSource(byteSpan(cut), 192, 144).source, TileJpegSource::wholePicture);
}

struct SizeCase {
  std::string name;
  Bytes jpeg;
  std::optional<PixelSize> size;
};

TEST(JpegFrameSize, ReadsTheFrameHeaderPastTheSegmentsBeforeIt) {
  // An extra FF before the frame marker, a fill byte the reader must step over.
  Bytes fill{0xFF, 0xD8, 0xFF};
  append(fill, frameHeader(33, 44));
  Bytes progressive{0xFF, 0xD8};
  append(progressive, markerSegment(0xC4, Bytes(20, 1)));  // Huffman tables share the range
  append(progressive, frameHeader(640, 480, 0xC2));
  // A frame header met only after the scan must not be taken.
  Bytes scanFirst{0xFF, 0xD8};
  append(scanFirst, scanAndEnd);
  append(scanFirst, frameHeader(640, 480));
  // Ten bytes end inside the frame header's sizes, after the width's high byte.
  Bytes overrun = plainJpeg(640, 480);
  overrun.resize(10);
  // A C0 segment whose length covers only three body bytes, too few for height and width.
  Bytes shortFrame{0xFF, 0xD8};
  append(shortFrame, markerSegment(0xC0, {8, 1, 0}));
  const std::vector<SizeCase> cases{
      {"baseline behind Exif", cameraJpeg(4000, 3000, thumbnail160), PixelSize{4000, 3000}},
      {"a fill byte", fill, PixelSize{33, 44}},
      {"progressive after tables", progressive, PixelSize{640, 480}},
      {"zero height", plainJpeg(640, 0), std::nullopt},
      {"the scan first", scanFirst, std::nullopt},
      {"cut inside the frame header", overrun, std::nullopt},
      {"a frame header too short", shortFrame, std::nullopt},
      {"no JPEG", Bytes{'P', 'N', 'G', 0, 0, 0}, std::nullopt},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PixelSize> size = jpegFrameSize(byteSpan(c.jpeg));
    // Compared before dereferencing, so a missing size cannot be read.
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
      EXPECT_EQ(size->width, c.size->width);
      EXPECT_EQ(size->height, c.size->height);
    }
  }
}

}  // namespace
}  // namespace orvicel
