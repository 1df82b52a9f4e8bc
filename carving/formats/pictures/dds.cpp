/*
 * Sizes a DDS texture from its header alone. ddsLayoutOf turns the header's flags and fields into
 * a DdsLayout, levelBytes sizes one mip level with all its faces, and analyseDds sums the levels
 * of one image, multiplies by the array images and adds the header. Nothing behind the header is
 * read, so the result is the size the header implies, cut to the volume. Every sum and product
 * saturates rather than wrapping.
 */
#include "carving/formats/pictures/dds.h"

#include <algorithm>
#include <optional>

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"
#include "carving/formats/pictures/saturating.h"
#include "core/ceil_div.h"

namespace orvicel {

namespace {

// The 4-byte magic plus the 124-byte header; the extended size adds the 20-byte DX10 extension.
constexpr std::uint32_t ddsHeaderBytes = 128;
constexpr std::uint32_t extendedHeaderBytes = 148;
constexpr std::uint32_t depthFlag = 0x800000;
constexpr std::uint32_t mipCountFlag = 0x20000;
constexpr std::uint32_t fourCcFlag = 0x4;
constexpr std::uint32_t rgbFlag = 0x40;
constexpr std::uint32_t cubeMapFlag = 0x200;
constexpr std::uint32_t texture3d = 4;
// Limits of the format's own producers: a 2^31 side has 32 levels, and
// Direct3D arrays hold at most 2,048 images.
constexpr std::uint32_t mostMipLevels = 32;
constexpr std::uint32_t mostArrayImages = 2'048;
constexpr std::uint32_t largestBitCount = 128;

// The header's facts that size the data. Once ddsLayoutOf accepts a header, exactly one of
// blockBytes and bitCount is non-zero.
struct DdsLayout {
  std::uint64_t headerSize = ddsHeaderBytes;
  std::uint32_t blockBytes = 0;  // per 4 × 4 block; 0 for uncompressed data
  std::uint32_t bitCount = 0;    // per pixel of uncompressed data
  std::uint64_t width = 0, height = 0, depth = 1;
  std::uint32_t mipLevels = 1, images = 1, faces = 1;
};

// The FourCC at byte 84 picks the block size; any other FourCC gives 0, which rejects the hit.
std::uint32_t blockBytesOfFourCc(std::span<const std::uint8_t> header) {
  for (const std::string_view eight : {"DXT1", "BC4U", "ATI1"}) {
    if (hasTextAt(header, 84, eight)) return 8;
  }
  for (const std::string_view sixteen : {"DXT3", "DXT5", "BC5U", "ATI2"}) {
    if (hasTextAt(header, 84, sixteen)) return 16;
  }
  return 0;
}

// Block-compressed DXGI formats: BC1 and BC4 take 8 bytes per block; BC2,
// BC3, BC5, BC6H and BC7 take 16. Everything else is not sized here.
std::uint32_t blockBytesOfDxgi(std::uint32_t format) {
  if ((format >= 70 && format <= 72) || (format >= 79 && format <= 81)) return 8;
  if ((format >= 73 && format <= 78) || (format >= 82 && format <= 84) || (format >= 94 && format <= 99)) return 16;
  return 0;
}

std::optional<DdsLayout> ddsLayoutOf(std::span<const std::uint8_t> header) {
  DdsLayout layout;
  const auto headerFlags = littleEndianAt<std::uint32_t>(header, 8);
  const auto formatFlags = littleEndianAt<std::uint32_t>(header, 80);
  // A "DX10" FourCC sends the format lookup to the DXGI value at byte 128 instead of the FourCC
  // list.
  const bool extended = (formatFlags & fourCcFlag) != 0 && hasTextAt(header, 84, "DX10");
  if ((formatFlags & fourCcFlag) != 0) {
    layout.blockBytes = extended ? blockBytesOfDxgi(littleEndianAt<std::uint32_t>(header, 128)) : blockBytesOfFourCc(header);
    if (layout.blockBytes == 0) return std::nullopt;
  } else if ((formatFlags & rgbFlag) != 0) {
    layout.bitCount = littleEndianAt<std::uint32_t>(header, 88);
    if (layout.bitCount == 0 || layout.bitCount > largestBitCount) return std::nullopt;
  } else {
    return std::nullopt;
  }
  layout.height = littleEndianAt<std::uint32_t>(header, 12);
  layout.width = littleEndianAt<std::uint32_t>(header, 16);
  if ((headerFlags & depthFlag) != 0) layout.depth = littleEndianAt<std::uint32_t>(header, 24);
  // A mip count of 0 with its flag set still counts as the one base level.
  if ((headerFlags & mipCountFlag) != 0) layout.mipLevels = std::max(littleEndianAt<std::uint32_t>(header, 28), 1u);
  if ((littleEndianAt<std::uint32_t>(header, 112) & cubeMapFlag) != 0) layout.faces = 6;
  if (extended) {
    layout.headerSize = extendedHeaderBytes;
    // Outside a 3D resource the depth is 1, even when the legacy depth flag gave more.
    if (littleEndianAt<std::uint32_t>(header, 132) != texture3d) layout.depth = 1;
    // An array size of 0 counts as one image.
    layout.images = std::max(littleEndianAt<std::uint32_t>(header, 140), 1u);
  }
  if (layout.width == 0 || layout.height == 0 || layout.depth == 0) return std::nullopt;
  if (layout.mipLevels > mostMipLevels || layout.images > mostArrayImages) return std::nullopt;
  return layout;
}

// Bytes of one mip level across all faces. Block data rounds each side up to whole 4 × 4 blocks,
// so a 10 × 6 DXT1 level is 3 × 2 blocks × 8 = 48 bytes.
std::uint64_t levelBytes(const DdsLayout& layout, std::uint64_t width, std::uint64_t height, std::uint64_t depth) {
  if (layout.blockBytes != 0) {
    return saturatingProduct({ceilDiv(width, 4), ceilDiv(height, 4), depth, layout.blockBytes, layout.faces});
  }
  // Rows are rounded up to whole bytes without further padding: 3 pixels at 24 bits make 9 bytes a
  // row. The width times at most 128 bits cannot overflow 64 bits.
  return saturatingProduct({ceilDiv(width * layout.bitCount, 8), height, depth, layout.faces});
}

}  // namespace

RawSize analyseDds(RawAnalysis& analysis) {
  HitReader hit(analysis);
  // All 148 bytes are asked for even without a DX10 extension, and next gives none when they do
  // not all lie in the volume.
  const auto header = hit.next(0, extendedHeaderBytes);
  // The size field must hold 124, the header without its magic.
  if (!hasTextAt(header, 0, "DDS ") || littleEndianAt<std::uint32_t>(header, 4) != 124) return rawSizeRejected;
  const auto layout = ddsLayoutOf(header);
  if (!layout) return rawSizeRejected;

  // One image with all its faces and levels, then every image of an array.
  std::uint64_t imageBytes = 0;
  std::uint64_t width = layout->width, height = layout->height, depth = layout->depth;
  for (std::uint32_t level = 0; level < layout->mipLevels; ++level) {
    imageBytes = saturatingSum(imageBytes, levelBytes(*layout, width, height, depth));
    // Each side halves and stops at 1, so a 256 × 1 texture runs 256 × 1, 128 × 1, down to 1 × 1.
    width = std::max<std::uint64_t>(width / 2, 1);
    height = std::max<std::uint64_t>(height / 2, 1);
    depth = std::max<std::uint64_t>(depth / 2, 1);
  }
  // withinVolume cuts the header-plus-images sum to the bytes left in the volume.
  return hit.withinVolume(saturatingSum(layout->headerSize, saturatingProduct({imageBytes, layout->images})));
}

}  // namespace orvicel
