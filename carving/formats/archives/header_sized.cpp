// The formats whose first unit tells their size: CAB, 7z, CHM and the
// Outlook stores.
#include <algorithm>
#include <array>

#include "carving/formats/archives/archive_analysers.h"
#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/archives/volume_clamp.h"
#include "core/crc32.h"

namespace orvicel {

namespace {

using archive_bytes::le;

constexpr std::uint32_t cabHeaderBytes = 36;
constexpr std::uint64_t sevenZipStartHeaderBytes = 32;
// Without a start header that checks, a 7z size this large is taken for
// damage.
constexpr std::uint64_t uncheckedSevenZipLimit = 500ull << 20;
// A next header up to this size is read to check the archive's end.
constexpr std::uint32_t checkedNextHeaderLimit = 1u << 20;

constexpr std::array<std::uint8_t, 32> chmHeaderGuids{
    0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11, 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC,
    0x11, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11, 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC,
};
constexpr std::uint32_t chmHeaderSectionMarker = 0x01FE;

// Whether the archive's next header, the last thing in it, reads and checks.
bool sevenZipNextHeaderChecks(RawAnalysis& analysis, std::uint64_t at, std::uint64_t size, std::uint32_t crc) {
  if (size == 0 || size > checkedNextHeaderLimit) return false;
  const auto header = readAt(analysis, at, static_cast<std::uint32_t>(size));
  return header.size() == size && crc32(header) == crc;
}

}  // namespace

RawSize analyseCab(RawAnalysis& analysis) {
  const auto unit = analysis.unit;
  if (le<std::uint32_t>(unit, 4) != 0 || le<std::uint32_t>(unit, 12) != 0) return rawSizeRejected;
  const std::uint32_t size = le<std::uint32_t>(unit, 8);
  if (size < cabHeaderBytes) return rawSizeRejected;
  return clampToVolume(analysis, size);
}

RawSize analyse7z(RawAnalysis& analysis) {
  const auto unit = analysis.unit;
  if (!archive_bytes::holds(unit, 0, sevenZipStartHeaderBytes)) return rawSizeRejected;
  const std::uint64_t nextOffset = le<std::uint64_t>(unit, 12);
  const std::uint64_t nextSize = le<std::uint64_t>(unit, 20);
  const std::uint64_t volume = analysis.reader.volumeBytes();
  // Both fields are bounded by the volume first, so their sum cannot wrap.
  if (nextOffset > volume || nextSize > volume) return rawSizeRejected;
  const std::uint64_t size = sevenZipStartHeaderBytes + nextOffset + nextSize;
  const bool startHeaderChecks = crc32(unit.subspan(12, 20)) == le<std::uint32_t>(unit, 8);
  if (!startHeaderChecks) {
    if (size > uncheckedSevenZipLimit) return rawSizeRejected;
    analysis.outcome.status = RawHitStatus::estimated;
    return clampToVolume(analysis, size);
  }
  if (sevenZipNextHeaderChecks(analysis, sevenZipStartHeaderBytes + nextOffset, nextSize,
                               le<std::uint32_t>(unit, 28))) {
    analysis.outcome.status = RawHitStatus::verified;
  }
  return clampToVolume(analysis, size);
}

bool isChmHeader(std::span<const std::uint8_t> unit) {
  return archive_bytes::holds(unit, 24, chmHeaderGuids.size()) &&
         std::equal(chmHeaderGuids.begin(), chmHeaderGuids.end(), unit.begin() + 24);
}

// The first header section (its offset and length at 56) begins with the
// marker 0x1FE and holds the file's length at its offset 8.
RawSize analyseChm(RawAnalysis& analysis) {
  const auto unit = analysis.unit;
  const std::uint64_t section = le<std::uint64_t>(unit, 56);
  if (section > unit.size() || le<std::uint32_t>(unit, static_cast<std::size_t>(section)) != chmHeaderSectionMarker) {
    return rawSizeRejected;
  }
  const std::uint64_t size = le<std::uint64_t>(unit, static_cast<std::size_t>(section) + 8);
  if (size <= section) return rawSizeRejected;
  return clampToVolume(analysis, size);
}

// The folder's size is not stored; its last used offset and the allocation
// granularity give the estimate the format allows.
RawSize analyseDbx(RawAnalysis& analysis) {
  const std::uint32_t last = le<std::uint32_t>(analysis.unit, 124);
  const std::uint32_t next = le<std::uint32_t>(analysis.unit, 36);
  const std::uint64_t size = std::uint64_t{last} + ((next - last) % 65'536u);
  if (size < 256) return rawSizeRejected;
  analysis.outcome.status = RawHitStatus::estimated;
  return clampToVolume(analysis, size);
}

// The store ends with the region its last allocation map covers. Unicode
// stores (version 23 on) keep that map's offset in 64 bits.
RawSize analysePst(RawAnalysis& analysis) {
  constexpr std::uint64_t allocationMapCoverage = 253'952;
  constexpr std::uint16_t firstUnicodeVersion = 23;
  const bool unicode = le<std::uint16_t>(analysis.unit, 10) >= firstUnicodeVersion;
  const std::uint64_t lastMap = unicode ? le<std::uint64_t>(analysis.unit, 192) : le<std::uint32_t>(analysis.unit, 192);
  if (lastMap < 256 || lastMap > analysis.reader.volumeBytes()) return rawSizeRejected;
  analysis.outcome.status = RawHitStatus::estimated;
  return clampToVolume(analysis, lastMap + allocationMapCoverage);
}

}  // namespace orvicel
