#include "app/thumbnails/exif_thumbnail.h"

#include <cstdint>
#include <cstring>

namespace orvicel {
namespace {

// Segments looked at before the scan: pictures carry a handful; a walk
// over damaged bytes stops here.
constexpr int mostSegments = 64;
// Entries an IFD may claim before it is taken for garbage.
constexpr std::uint32_t mostIfdEntries = 1024;
constexpr std::uint16_t thumbnailOffsetTag = 0x0201;
constexpr std::uint16_t thumbnailLengthTag = 0x0202;

std::uint8_t byteAt(std::span<const std::byte> bytes, std::size_t at) {
  return std::to_integer<std::uint8_t>(bytes[at]);
}

// The TIFF block of an Exif segment, read in its own byte order; every
// read outside it gives none.
class TiffBlock {
 public:
  explicit TiffBlock(std::span<const std::byte> bytes)
      : bytes_(bytes), bigEndian_(bytes.size() >= 2 && byteAt(bytes, 0) == 'M') {}

  bool hasHeader() const {
    if (bytes_.size() < 8) return false;
    const bool little = std::memcmp(bytes_.data(), "II*\0", 4) == 0;
    const bool big = std::memcmp(bytes_.data(), "MM\0*", 4) == 0;
    return little || big;
  }

  std::optional<std::uint32_t> u16(std::uint64_t at) const {
    if (at > bytes_.size() || bytes_.size() - at < 2) return std::nullopt;
    const std::uint32_t a = byteAt(bytes_, at), b = byteAt(bytes_, at + 1);
    return bigEndian_ ? a << 8 | b : b << 8 | a;
  }

  std::optional<std::uint32_t> u32(std::uint64_t at) const {
    const auto first = u16(at), second = u16(at + 2);
    if (!first || !second) return std::nullopt;
    return bigEndian_ ? *first << 16 | *second : *second << 16 | *first;
  }

  std::size_t size() const { return bytes_.size(); }

 private:
  std::span<const std::byte> bytes_;
  bool bigEndian_;
};

// The Exif segment's TIFF block: the body of the first APP1 segment
// before the scan that begins "Exif\0\0".
std::optional<std::size_t> findExifTiff(std::span<const std::byte> jpeg, std::size_t& tiffLength) {
  if (jpeg.size() < 4 || byteAt(jpeg, 0) != 0xFF || byteAt(jpeg, 1) != 0xD8) return std::nullopt;
  std::size_t at = 2;
  for (int segment = 0; segment < mostSegments && jpeg.size() - at >= 4; ++segment) {
    if (byteAt(jpeg, at) != 0xFF) return std::nullopt;
    const std::uint8_t marker = byteAt(jpeg, at + 1);
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;
    const std::size_t length = std::size_t{byteAt(jpeg, at + 2)} << 8 | byteAt(jpeg, at + 3);
    if (length < 2 || length > jpeg.size() - at - 2) return std::nullopt;
    constexpr std::size_t exifHeader = 6;  // "Exif\0\0"
    if (marker == 0xE1 && length - 2 > exifHeader && std::memcmp(jpeg.data() + at + 4, "Exif\0\0", exifHeader) == 0) {
      tiffLength = length - 2 - exifHeader;
      return at + 4 + exifHeader;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ExifThumbnail> exifThumbnailOf(std::span<const std::byte> jpeg) {
  std::size_t tiffLength = 0;
  const std::optional<std::size_t> tiffAt = findExifTiff(jpeg, tiffLength);
  if (!tiffAt) return std::nullopt;
  const TiffBlock tiff(jpeg.subspan(*tiffAt, tiffLength));
  if (!tiff.hasHeader()) return std::nullopt;
  const auto ifd0 = tiff.u32(4);
  const auto ifd0Entries = ifd0 ? tiff.u16(*ifd0) : std::nullopt;
  if (!ifd0Entries || *ifd0Entries > mostIfdEntries) return std::nullopt;
  const auto ifd1 = tiff.u32(std::uint64_t{*ifd0} + 2 + 12 * std::uint64_t{*ifd0Entries});
  const auto ifd1Entries = ifd1 && *ifd1 != 0 ? tiff.u16(*ifd1) : std::nullopt;
  if (!ifd1Entries || *ifd1Entries > mostIfdEntries) return std::nullopt;
  std::optional<std::uint32_t> offset, length;
  for (std::uint32_t i = 0; i < *ifd1Entries; ++i) {
    const std::uint64_t entry = std::uint64_t{*ifd1} + 2 + 12 * std::uint64_t{i};
    const auto tag = tiff.u16(entry);
    if (!tag) return std::nullopt;
    if (*tag == thumbnailOffsetTag) offset = tiff.u32(entry + 8);
    if (*tag == thumbnailLengthTag) length = tiff.u32(entry + 8);
  }
  if (!offset || !length || *length < 2 || *offset > tiff.size() || *length > tiff.size() - *offset)
    return std::nullopt;
  const ExifThumbnail thumbnail{*tiffAt + *offset, *length};
  if (byteAt(jpeg, thumbnail.offset) != 0xFF || byteAt(jpeg, thumbnail.offset + 1) != 0xD8) return std::nullopt;
  return thumbnail;
}

}  // namespace orvicel
