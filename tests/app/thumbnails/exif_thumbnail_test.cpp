/*
 * Builds JPEGs byte by byte (SOI, the chosen segments, a short scan and EOI), with an Exif APP1
 * segment that holds a hand-made TIFF block in either byte order. It then checks that
 * exifThumbnailOf reports a thumbnail only where the block points at a whole JPEG inside the
 * segment. Each damaged case changes one field of an otherwise valid block, so each failure comes
 * from that field alone. put16 and put32 write in the chosen order, and placed() gives the offset
 * the finder must report.
 */
#include "app/thumbnails/exif_thumbnail.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Twelve bytes: SOI, a DQT marker, six data bytes and EOI. Its size is what IFD1 gives as the
// thumbnail's length, and the finder must return exactly these bytes.
const Bytes thumbnailBytes{0xFF, 0xD8, 0xFF, 0xDB, 1, 2, 3, 4, 5, 6, 0xFF, 0xD9};

// Big-endian (Motorola order) puts the high byte first and little-endian (Intel order) puts the
// low byte first: 0x0112 becomes 01 12 or 12 01.
void put16(Bytes& b, std::size_t at, std::uint32_t v, bool big) {
  b[at + (big ? 0 : 1)] = static_cast<std::uint8_t>(v >> 8);
  b[at + (big ? 1 : 0)] = static_cast<std::uint8_t>(v);
}
// The high half goes at `at` in big-endian order and at `at + 2` in little-endian order, and each
// half is written by put16 in the same order.
void put32(Bytes& b, std::size_t at, std::uint32_t v, bool big) {
  put16(b, at + (big ? 0 : 2), v >> 16, big);
  put16(b, at + (big ? 2 : 0), v & 0xFFFF, big);
}

// A TIFF block as cameras write it: IFD0 at 8 with one entry, IFD1 at 26
// naming the thumbnail at 56.
constexpr std::size_t ifd1At = 26;
constexpr std::size_t thumbnailAt = 56;

// Layout: an 8-byte header pointing at IFD0 at 8. IFD0 has one 12-byte entry at 10 (tag 0x0112,
// type SHORT) and its next-IFD pointer at 22, which holds 26. IFD1 at 26 has two entries: 0x0201
// (JPEGInterchangeFormat) with value 56, and 0x0202 (its length) with value 12. The entries end at
// 52, so IFD1's own next pointer at 52..55 stays zero. The thumbnail bytes follow at 56.
Bytes tiffBlock(bool big) {
  Bytes t(thumbnailAt);
  // The loop copies exactly four bytes because each literal holds a zero byte, so its length as a
  // string would be short.
  const char* header = big ? "MM\0*" : "II*\0";
  for (int i = 0; i < 4; ++i) t[i] = static_cast<std::uint8_t>(header[i]);
  put32(t, 4, 8, big);
  put16(t, 8, 1, big);
  put16(t, 10, 0x0112, big);
  put16(t, 12, 3, big);
  put32(t, 14, 1, big);
  put32(t, 22, ifd1At, big);
  put16(t, ifd1At, 2, big);
  put16(t, ifd1At + 2, 0x0201, big);
  put16(t, ifd1At + 4, 4, big);
  put32(t, ifd1At + 6, 1, big);
  put32(t, ifd1At + 10, thumbnailAt, big);
  put16(t, ifd1At + 14, 0x0202, big);
  put16(t, ifd1At + 16, 4, big);
  put32(t, ifd1At + 18, 1, big);
  put32(t, ifd1At + 22, static_cast<std::uint32_t>(thumbnailBytes.size()), big);
  t.insert(t.end(), thumbnailBytes.begin(), thumbnailBytes.end());
  return t;
}

// The two length bytes are big-endian and count themselves plus the body, not the marker: a
// 65-byte body gives 00 43.
Bytes segment(std::uint8_t marker, const Bytes& body) {
  Bytes s{0xFF, marker, static_cast<std::uint8_t>((body.size() + 2) >> 8), static_cast<std::uint8_t>(body.size() + 2)};
  s.insert(s.end(), body.begin(), body.end());
  return s;
}

// TIFF offsets count from the TIFF header, which sits after the segment head and "Exif\0\0". That
// is why a thumbnail at 56 lies at 2 + 4 + 6 + 56 = 68 in a picture whose Exif segment follows SOI
// directly.
Bytes exifSegment(const Bytes& tiff) {
  Bytes body{'E', 'x', 'i', 'f', 0, 0};
  body.insert(body.end(), tiff.begin(), tiff.end());
  return segment(0xE1, body);
}

// The closing scan has length 4, so its body is the two bytes 9 9. Two scan bytes and EOI follow
// it.
Bytes picture(std::initializer_list<Bytes> segments) {
  Bytes jpeg{0xFF, 0xD8};
  for (const Bytes& s : segments) jpeg.insert(jpeg.end(), s.begin(), s.end());
  const Bytes scan{0xFF, 0xDA, 0x00, 0x04, 9, 9, 0x11, 0x22, 0xFF, 0xD9};
  jpeg.insert(jpeg.end(), scan.begin(), scan.end());
  return jpeg;
}

const Bytes jfif = segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
const Bytes tables = segment(0xDB, Bytes(65, 1));

Bytes damagedTiff(bool big, const std::function<void(Bytes&)>& damage) {
  Bytes t = tiffBlock(big);
  damage(t);
  return t;
}

struct ExifCase {
  std::string name;
  Bytes jpeg;
  std::optional<std::size_t> thumbnailOffset;  // in the picture
};

// Where the thumbnail lies when the Exif segment follows SOI (and `before`
// bytes of segments before it): SOI, the segment's head, "Exif\0\0".
std::size_t placed(std::size_t before = 0) { return 2 + before + 4 + 6 + thumbnailAt; }

TEST(ExifThumbnail, IsFoundOnlyWhereTheSegmentNamesOneWhole) {
  const std::vector<ExifCase> cases{
      {"IntelOrder", picture({exifSegment(tiffBlock(false)), tables}), placed()},
      {"MotorolaOrder", picture({exifSegment(tiffBlock(true)), tables}), placed()},
      {"AfterJfif", picture({jfif, exifSegment(tiffBlock(false))}), placed(jfif.size())},
      {"NoExif", picture({jfif, tables}), std::nullopt},
      {"AfterTheScan",
       [] {
         // The picture is built without Exif; the Exif segment is then pushed in before the final
         // FF D9, past the scan marker where the segment walk stops.
         Bytes j = picture({tables});
         const Bytes exif = exifSegment(tiffBlock(false));
         j.insert(j.end() - 2, exif.begin(), exif.end());
         return j;
       }(),
       std::nullopt},
      {"NotExif",
       [] {
         Bytes s = exifSegment(tiffBlock(false));
         // Index 7 is the "f" of "Exif" (marker 0..1, length 2..3, name from 4), so the segment
         // now names "Exig".
         s[7] = 'g';
         return picture({s});
       }(),
       std::nullopt},
      {"NoTiffHeader", picture({exifSegment(damagedTiff(false, [](Bytes& t) { t[2] = 0; }))}), std::nullopt},
      {"NoSecondIfd", picture({exifSegment(damagedTiff(false, [](Bytes& t) { put32(t, 22, 0, false); }))}),
       std::nullopt},
      {"SecondIfdOutside", picture({exifSegment(damagedTiff(false, [](Bytes& t) { put32(t, 22, 5000, false); }))}),
       std::nullopt},
      {"FirstIfdClaimsTooManyEntries",
       picture({exifSegment(damagedTiff(false, [](Bytes& t) { put16(t, 8, 0xFFFF, false); }))}), std::nullopt},
      {"ThumbnailPastTheSegment",
       picture({exifSegment(damagedTiff(false, [](Bytes& t) { put32(t, ifd1At + 22, 13, false); }))}), std::nullopt},
      {"ThumbnailOffsetPastTheSegment",
       picture({exifSegment(damagedTiff(false, [](Bytes& t) { put32(t, ifd1At + 10, 0xFFFFFFF0u, false); }))}),
       std::nullopt},
      {"ThumbnailNotAJpeg", picture({exifSegment(damagedTiff(false, [](Bytes& t) { t[thumbnailAt + 1] = 0xD9; }))}),
       std::nullopt},
      {"SegmentLongerThanTheFile",
       [] {
         // The segment is valid except for its length.
         Bytes j = picture({exifSegment(tiffBlock(false))});
         // Byte 4 is the high byte of the Exif segment's length, so the length claims more than 65
         // 000 bytes, far past the file's end.
         j[4] = 0xFF;
         return j;
       }(),
       std::nullopt},
      {"OnlyTheStart", Bytes{0xFF, 0xD8}, std::nullopt},
      {"NotAJpeg", Bytes(200, 0x41), std::nullopt},
  };
  for (const ExifCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases with damage include a length of 13 (one byte past the segment's end) and an offset
    // of 0xFFFFFFF0, where offset plus length wraps in 32 bits; both must give nothing.
    const auto found = exifThumbnailOf(std::as_bytes(std::span(c.jpeg)));
    ASSERT_EQ(found.has_value(), c.thumbnailOffset.has_value());
    if (!found) continue;
    EXPECT_EQ(found->offset, *c.thumbnailOffset);
    EXPECT_EQ(found->length, thumbnailBytes.size());
    // The offset and length are checked, and so are the bytes at that offset, so a right number
    // pointing at the wrong bytes still fails.
    EXPECT_TRUE(std::equal(thumbnailBytes.begin(), thumbnailBytes.end(), c.jpeg.begin() + found->offset));
  }
}

}  // namespace
}  // namespace orvicel
