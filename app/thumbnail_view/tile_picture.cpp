/*
 * Checks a BMP file image's headers, read little-endian at their fixed offsets, against the
 * formats, sizes and byte count the painter relies on. It then copies the accepted bytes into a
 * shared TilePicture along with the header fields the painter needs.
 */
#include "app/thumbnail_view/tile_picture.h"

#include <cstdlib>

#include "core/little_endian.h"

namespace orvicel {

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;
constexpr std::uint32_t uncompressed = 0;  // BI_RGB
constexpr std::uint32_t bitFields = 3;     // BI_BITFIELDS, 32-bit pictures only

}  // namespace

std::shared_ptr<const TilePicture> tilePictureFromBmp(std::span<const std::uint8_t> bmp, std::int32_t maxSide) {
  if (bmp.size() < fileHeaderSize + infoHeaderSize || bmp[0] != 'B' || bmp[1] != 'M') return nullptr;
  const std::uint8_t* bytes = bmp.data();
  const std::uint32_t pixelOffset = loadLittleEndian<std::uint32_t>(bytes + 10);
  const std::uint32_t infoSize = loadLittleEndian<std::uint32_t>(bytes + 14);
  const auto width = static_cast<std::int32_t>(loadLittleEndian<std::uint32_t>(bytes + 18));
  const auto height = static_cast<std::int32_t>(loadLittleEndian<std::uint32_t>(bytes + 22));
  const std::uint16_t planes = loadLittleEndian<std::uint16_t>(bytes + 26);
  const std::uint16_t bits = loadLittleEndian<std::uint16_t>(bytes + 28);
  const std::uint32_t compression = loadLittleEndian<std::uint32_t>(bytes + 30);
  if (infoSize < infoHeaderSize || planes != 1 || (bits != 24 && bits != 32)) return nullptr;
  if (compression != uncompressed && !(bits == 32 && compression == bitFields)) return nullptr;
  // Height may be negative but not zero; both sides are limited to maxSide.
  if (width <= 0 || width > maxSide || height == 0 || height < -maxSide || height > maxSide) return nullptr;
  if (pixelOffset < fileHeaderSize + infoSize || pixelOffset > bmp.size()) return nullptr;
  // Rows are padded to 4 bytes: width 192 at 24 bits gives (4608 + 31) / 32 * 4 = 576 bytes, and
  // 144 rows make 82944.
  const std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(width)} * bits + 31) / 32 * 4;
  const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(std::abs(std::int64_t{height}));
  // The subtraction cannot wrap, as pixelOffset was checked against the size above.
  if (pixelBytes > bmp.size() - pixelOffset) return nullptr;

  auto picture = std::make_shared<TilePicture>();
  // Bytes past the last pixel row are left out of the copy.
  picture->bmp.assign(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(pixelOffset + pixelBytes));
  picture->width = width;
  picture->height = height;
  picture->bitsPerPixel = bits;
  picture->pixelOffset = pixelOffset;
  return picture;
}

}  // namespace orvicel
