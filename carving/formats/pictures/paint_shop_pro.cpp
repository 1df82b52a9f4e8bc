/*
 * Sizes a Paint Shop Pro file by following blocks from offset 36. Each 10-byte head holds the
 * marker and, at offset 6, its data length, and the chain stops at the first head without the
 * marker.
 */
#include "carving/formats/pictures/paint_shop_pro.h"

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"

namespace orvicel {

namespace {

constexpr std::uint64_t firstBlock = 36;
constexpr std::uint64_t pspBlockHeaderBytes = 10;
constexpr std::string_view blockMarker{"~BK\0", 4};

}  // namespace

RawSize analysePsp(RawAnalysis& analysis) {
  HitReader hit(analysis);
  std::uint64_t position = firstBlock;
  while (hit.step()) {
    const auto block = hit.next(position, pspBlockHeaderBytes);
    if (!hasTextAt(block, 0, blockMarker)) break;
    const std::uint64_t length = pspBlockHeaderBytes + littleEndianAt<std::uint32_t>(block, 6);
    // A block reaching past the volume gives an estimate at the volume's end.
    if (length > hit.bytesToVolumeEnd() - position) return hit.estimated(hit.bytesToVolumeEnd());
    position += length;
  }
  return position > firstBlock ? hit.withinVolume(position) : rawSizeRejected;
}

}  // namespace orvicel
