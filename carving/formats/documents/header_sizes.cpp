#include "carving/formats/documents/header_sizes.h"

#include <algorithm>
#include <bit>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

using media::bigEndianAt;
using media::littleEndianAt;

constexpr std::uint32_t largestUnit = 25 * 1024 * 1024;
constexpr std::uint32_t smallestSizedFile = 32;

// A length field taken as the file's size, cut to the volume.
RawSize statedSize(RawAnalysis& analysis, std::uint64_t size) {
  return size < smallestSizedFile ? rawSizeRejected : media::sizeWithinVolume(analysis, size);
}

constexpr std::uint32_t inddPageBytes = 4'096;
constexpr std::uint8_t inddMasterPage[16] = {0x06, 0x06, 0xED, 0xF5, 0xD8, 0x1D, 0x46, 0xE5,
                                             0xBD, 0x31, 0xEF, 0xE7, 0xFE, 0x74, 0xB7, 0x1D};

// A crate's table of contents lies at its end: a section count and 32
// bytes (a 16-byte name, start and size) per section.
constexpr std::uint32_t usdSectionBytes = 32;
constexpr std::uint64_t usdMostSections = 64;

constexpr std::uint64_t pfxIndefiniteGuess = 32 * 1024;

}  // namespace

RawSize analyseDcu(RawAnalysis& analysis) {
  const std::uint32_t size = littleEndianAt<std::uint32_t>(analysis.unit, 4);
  return size > largestUnit ? rawSizeRejected : statedSize(analysis, size);
}

RawSize analyseHlp(RawAnalysis& analysis) { return statedSize(analysis, littleEndianAt<std::uint32_t>(analysis.unit, 12)); }

RawSize analyseAcp(RawAnalysis& analysis) { return statedSize(analysis, littleEndianAt<std::uint32_t>(analysis.unit, 20)); }

RawSize analyseUsd(RawAnalysis& analysis) {
  if (!media::hasTextAt(analysis.unit, 0, "PXR-USDC")) return rawSizeRejected;
  const std::uint64_t tocAt = littleEndianAt<std::uint64_t>(analysis.unit, 16);
  if (tocAt < 24 || tocAt >= media::bytesToVolumeEnd(analysis)) return rawSizeRejected;
  const std::uint64_t sections = littleEndianAt<std::uint64_t>(media::readAt(analysis, tocAt, 8), 0);
  if (sections == 0 || sections > usdMostSections) return rawSizeRejected;
  return statedSize(analysis, tocAt + 8 + sections * usdSectionBytes);
}

// An Ogawa archive ends with its root group, which the header points at.
RawSize analyseAbc(RawAnalysis& analysis) {
  const std::uint64_t rootAt = littleEndianAt<std::uint64_t>(analysis.unit, 8);
  if (rootAt > media::bytesToVolumeEnd(analysis)) return rawSizeRejected;
  return statedSize(analysis, rootAt + 56);
}

// The master page counts the document's 4 KiB pages; the second master page
// repeats the signature.
RawSize analyseIndd(RawAnalysis& analysis) {
  analysis.outcome.status = RawHitStatus::estimated;
  const std::uint64_t pages = std::uint64_t{littleEndianAt<std::uint32_t>(analysis.unit, 280)} + 2;
  const auto second = media::readAt(analysis, inddPageBytes, sizeof inddMasterPage);
  if (!second.empty() && !std::equal(std::begin(inddMasterPage), std::end(inddMasterPage), second.begin())) {
    return rawSizeRejected;
  }
  return statedSize(analysis, pages * inddPageBytes);
}

// Allplan counts 16 KiB blocks; the file is rounded up by a margin that
// grows with the number of hexadecimal digits of their total.
RawSize analyseNdw(RawAnalysis& analysis) {
  analysis.outcome.status = RawHitStatus::estimated;
  for (std::size_t i = 16; i < 32; ++i) {
    if (i >= analysis.unit.size() || analysis.unit[i] != 0) return rawSizeRejected;
  }
  const std::uint16_t blocks = littleEndianAt<std::uint16_t>(analysis.unit, 8);
  if (blocks <= 4) return statedSize(analysis, 0x11000);
  const std::uint64_t bytes = std::uint64_t{blocks} * 16'384;
  const int hexDigits = (std::bit_width(bytes) + 3) / 4;
  return statedSize(analysis, bytes + (std::uint64_t{1} << (4 * hexDigits - 8)));
}

// A DER SEQUENCE: a short length, or 1 to 4 length bytes; an indefinite
// length (BER, as some PKCS #12 writers leave it) names no end.
RawSize analysePfx(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (head.size() < 6 || head[0] != 0x30) return rawSizeRejected;
  if (head[1] == 0x80) {
    analysis.outcome.status = RawHitStatus::estimated;
    return media::sizeWithinVolume(analysis, pfxIndefiniteGuess);
  }
  return analyseCer(analysis);
}

RawSize analyseCer(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (head.size() < 6 || head[0] != 0x30) return rawSizeRejected;
  if (head[1] < 0x80) return statedSize(analysis, 2 + std::uint64_t{head[1]});
  const std::uint32_t lengthBytes = head[1] & 0x7F;
  if (lengthBytes == 0 || lengthBytes > 4) return rawSizeRejected;
  return statedSize(analysis, 2 + lengthBytes + bigEndianAt<std::uint64_t>(head, 2, lengthBytes));
}

}  // namespace orvicel
