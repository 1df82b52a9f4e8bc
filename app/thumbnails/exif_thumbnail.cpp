/*
 * Finds the camera thumbnail in a JPEG. It locates the Exif APP1 segment, reads its body past the
 * six-byte header as a TIFF block, and reaches IFD1 through IFD0's next link to get the
 * thumbnail's offset and length. The offset counts from the TIFF block, so the segment's bodyAt
 * and the header are added to it to index the picture's bytes.
 */
#include "app/thumbnails/exif_thumbnail.h"

#include <cstdint>
#include <cstring>

#include "app/thumbnails/jpeg_segments.h"
#include "carving/formats/pictures/tiff_directory.h"

namespace orvicel {
namespace {

constexpr std::uint8_t app1 = 0xE1;
constexpr std::size_t exifHeader = 6;  // "Exif\0\0"
constexpr std::uint16_t thumbnailOffsetTag = 0x0201;
constexpr std::uint16_t thumbnailLengthTag = 0x0202;

// The first APP1 segment before the scan that begins "Exif\0\0" holds the
// picture's TIFF block.
bool isExifSegment(const JpegSegment& segment) {
  return segment.marker == app1 && segment.body.size() > exifHeader &&
         std::memcmp(segment.body.data(), "Exif\0\0", exifHeader) == 0;
}

bool hasTiffSignature(std::span<const std::uint8_t> tiff) {
  return tiff.size() >= 8 && (std::memcmp(tiff.data(), "II*\0", 4) == 0 || std::memcmp(tiff.data(), "MM\0*", 4) == 0);
}

}  // namespace

std::optional<ExifThumbnail> exifThumbnailOf(std::span<const std::byte> jpeg) {
  const std::optional<JpegSegment> exif = findJpegSegment(jpeg, isExifSegment);
  if (!exif) return std::nullopt;
  const std::span<const std::byte> block = exif->body.subspan(exifHeader);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
  if (!hasTiffSignature(bytes)) return std::nullopt;
  const TiffHeader tiff(bytes);
  // IFD1, behind IFD0, describes the thumbnail.
  const std::optional<TiffDirectory> ifd0 = tiff.directory(tiff.statedFirstDirectory());
  // A next link of zero means IFD0 is the last directory, so there is no thumbnail.
  const std::optional<TiffDirectory> ifd1 = ifd0 && ifd0->next != 0 ? tiff.directory(ifd0->next) : std::nullopt;
  if (!ifd1) return std::nullopt;
  std::optional<std::uint32_t> offset, length;
  for (const TiffEntry& entry : ifd1->list()) {
    if (entry.tag == thumbnailOffsetTag) offset = entry.value;
    if (entry.tag == thumbnailLengthTag) length = entry.value;
  }
  // The subtraction form keeps offset plus length from overflowing: with 1000 TIFF bytes, offset
  // 900 and length 200 fail because 200 > 100. A length of at least 2 lets the SOI check below
  // read two bytes.
  if (!offset || !length || *length < 2 || *offset > bytes.size() || *length > bytes.size() - *offset)
    return std::nullopt;
  const ExifThumbnail thumbnail{exif->bodyAt + exifHeader + *offset, *length};
  if (jpeg[thumbnail.offset] != std::byte{0xFF} || jpeg[thumbnail.offset + 1] != std::byte{0xD8}) return std::nullopt;
  return thumbnail;
}

}  // namespace orvicel
