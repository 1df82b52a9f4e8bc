/*
 * Sizes formats whose headers state their length, or the offsets and lengths of their parts. Each
 * analyser reads a fixed header from the hit's start, adds or multiplies the stated fields and
 * hands the sum to withinVolume. It rejects the hit when the header fails a check.
 */
#include "carving/formats/pictures/stated_sizes.h"

#include <algorithm>
#include <string_view>

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"
#include "carving/formats/pictures/saturating.h"
#include "core/ceil_div.h"

namespace orvicel {

namespace {

constexpr std::uint64_t riffFormHeaderBytes = 8;
constexpr std::uint64_t icnsHeaderBytes = 8;
constexpr std::uint64_t astcBlockBytes = 16;
constexpr std::uint32_t farthestNtcJson = 511;
constexpr std::uint64_t largestNtc = 0xFA00000;

// A big-endian 32-bit offset followed by a 32-bit length, summed in 64 bits so the sum cannot
// wrap.
std::uint64_t regionEnd(std::span<const std::uint8_t> header, std::size_t offsetField) {
  return std::uint64_t{bigEndianAt<std::uint32_t>(header, offsetField)} + bigEndianAt<std::uint32_t>(header, offsetField + 4);
}

RawSize riffFormSize(RawAnalysis& analysis, std::string_view formType) {
  HitReader hit(analysis);
  const auto header = hit.next(0, 12);
  if (!hasTextAt(header, 8, formType)) return rawSizeRejected;
  // The RIFF length counts from behind the tag and the length field, so eight bytes are added.
  return hit.withinVolume(riffFormHeaderBytes + littleEndianAt<std::uint32_t>(header, 4));
}

std::uint64_t u24At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Two little-endian bytes plus the third shifted by 16 bits.
  return littleEndianAt<std::uint16_t>(bytes, offset) | std::uint64_t{bytes[offset + 2]} << 16;
}

}  // namespace

RawSize analyseRaf(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto header = hit.next(0, 108);
  if (header.empty()) return rawSizeRejected;
  std::uint64_t cfaEnd = regionEnd(header, 100);
  // When the text at 60 is 0112, the field at 104 is added to the CFA end.
  if (hasTextAt(header, 60, "0112")) cfaEnd += bigEndianAt<std::uint32_t>(header, 104);
  const std::uint64_t size = std::max({regionEnd(header, 84), regionEnd(header, 92), cfaEnd});
  // A size within the 108-byte header is rejected.
  return size > 108 ? hit.withinVolume(size) : rawSizeRejected;
}

RawSize analyseWebp(RawAnalysis& analysis) { return riffFormSize(analysis, "WEBP"); }

RawSize analyseCdr(RawAnalysis& analysis) { return riffFormSize(analysis, "CDR"); }

RawSize analyseIcns(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto stated = bigEndianAt<std::uint32_t>(hit.next(0, 8), 4);
  return stated > icnsHeaderBytes ? hit.withinVolume(stated) : rawSizeRejected;
}

RawSize analyseNtc(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto header = hit.next(0, 40);
  if (header.empty() || littleEndianAt<std::uint32_t>(header, 12) != 0 || header[4] >= 16) return rawSizeRejected;
  const auto json = littleEndianAt<std::uint32_t>(header, 8);
  // The JSON must start with '{' within the first 511 bytes and inside the unit.
  if (json > farthestNtcJson || json >= analysis.unit.size() || analysis.unit[json] != '{') return rawSizeRejected;
  const std::uint64_t size = saturatingSum(saturatingSum(json, littleEndianAt<std::uint64_t>(header, 16)),
                                           littleEndianAt<std::uint64_t>(header, 32));
  return size <= largestNtc ? hit.withinVolume(size) : rawSizeRejected;
}

RawSize analyseAstc(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto header = hit.next(0, 16);
  if (!hasTextAt(header, 0, "\x13\xAB\xA1\x5C")) return rawSizeRejected;
  const std::uint64_t blockX = header[4], blockY = header[5], blockZ = header[6];
  const std::uint64_t x = u24At(header, 7), y = u24At(header, 10), z = u24At(header, 13);
  if (blockX == 0 || blockY == 0 || blockZ == 0 || x == 0 || y == 0 || z == 0) return rawSizeRejected;
  // For example, 100x100x1 in 4x4x1 blocks gives 625 blocks, so (625 + 1) * 16 = 10016 bytes once
  // the header is counted as one block.
  const std::uint64_t blocks = saturatingProduct({ceilDiv(x, blockX), ceilDiv(y, blockY), ceilDiv(z, blockZ)});
  return hit.withinVolume(saturatingProduct({saturatingSum(blocks, 1), astcBlockBytes}));
}

}  // namespace orvicel
