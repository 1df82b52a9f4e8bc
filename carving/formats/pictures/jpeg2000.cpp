#include "carving/formats/pictures/jpeg2000.h"

#include <array>

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"

namespace orvicel {

namespace {

constexpr std::uint8_t startOfData = 0x93;
// How far the end marker is searched for behind the first tile's data.
constexpr std::uint64_t longestTileData = 0x800000;
// Codestreams shorter than this are no picture.
constexpr std::uint64_t shortestCodestream = 4;
constexpr std::uint32_t jp2ReadAhead = 4'096;
constexpr std::array<std::uint8_t, 2> endOfCodestream{0xFF, 0xD9};

bool isJp2BoxTypeByte(std::uint8_t byte) {
  return byte == ' ' || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool isBoxType(std::span<const std::uint8_t> type) {
  return type.size() == 4 && isJp2BoxTypeByte(type[0]) && isJp2BoxTypeByte(type[1]) && isJp2BoxTypeByte(type[2]) &&
         isJp2BoxTypeByte(type[3]);
}

RawSize shortOrEstimated(HitReader& hit, std::uint64_t codestream, std::uint64_t position) {
  return position - codestream > shortestCodestream ? hit.estimated(position) : rawSizeRejected;
}

// The codestream that starts (with its SOC marker) at `codestream`.
RawSize walkCodestream(HitReader& hit, std::uint64_t codestream) {
  std::uint64_t position = codestream + 2;
  while (true) {
    const auto marker = hit.next(position, 4, jp2ReadAhead);
    if (marker.empty()) return shortOrEstimated(hit, codestream, position);
    if (marker[0] != 0xFF || !hit.step()) return rawSizeRejected;
    if (marker[1] == startOfData) break;
    const auto length = static_cast<std::uint16_t>(bigEndianAt<std::uint16_t>(marker, 2) + 2);
    if (length == 0) return shortOrEstimated(hit, codestream, position);
    position += length;
  }
  const std::uint64_t tileData = position + 2;
  const auto search = hit.search(endOfCodestream, tileData, longestTileData);
  if (search.end == PatternSearchEnd::limitReached) return rawSizeRejected;
  if (!search.found()) return shortOrEstimated(hit, codestream, position);
  return hit.withinVolume(tileData + search.distance + endOfCodestream.size());
}

// A codestream box of stated length ends the file; its last two bytes are
// the codestream's end marker when the length is right.
RawSize sizedCodestreamBox(HitReader& hit, std::uint64_t end) {
  const auto last = hit.next(end - 2, 2);
  if (hasTextAt(last, 0, "\xFF\xD9")) return hit.verified(end);
  return hit.withinVolume(end);
}

RawSize walkBoxes(HitReader& hit) {
  std::uint64_t position = 0;
  while (hit.step()) {
    const auto box = hit.next(position, 8, jp2ReadAhead);
    if (box.empty()) return hit.estimated(position);
    if (!isBoxType(box.subspan(4, 4))) return rawSizeRejected;  // no codestream box
    const bool codestream = hasTextAt(box, 4, "jp2c");
    std::uint64_t length = bigEndianAt<std::uint32_t>(box, 0);
    std::uint64_t headerBytes = 8;
    if (length == 1) {  // a 64-bit length follows the type
      const auto extended = hit.next(position + 8, 8);
      if (extended.empty()) return hit.estimated(position);
      length = bigEndianAt<std::uint64_t>(extended, 0);
      headerBytes = 16;
    }
    if (length == 0) {  // the box reaches the end of the file
      return codestream ? walkCodestream(hit, position + headerBytes) : rawSizeRejected;
    }
    if (length < headerBytes) return rawSizeRejected;
    if (length > hit.bytesToVolumeEnd() - position) return hit.estimated(hit.bytesToVolumeEnd());
    if (codestream) return sizedCodestreamBox(hit, position + length);
    position += length;
  }
  return hit.estimated(position);
}

}  // namespace

RawSize analyseJp2(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto head = hit.next(0, 8);
  if (head.empty()) return rawSizeRejected;
  if (hasTextAt(head, 4, "jP")) return walkBoxes(hit);
  return walkCodestream(hit, 0);
}

}  // namespace orvicel
