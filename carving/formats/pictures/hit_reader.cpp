/*
 * Turns hit-relative positions into reads and results. The read methods pass the shared
 * RawAnalysis and a position to readAhead or readAt. The size methods record how sure a size is in
 * the analysis's outcome before cutting it to the volume. The step count and outcome live in the
 * RawAnalysis, so every HitReader over one analysis shares one step budget.
 */
#include "carving/formats/pictures/hit_reader.h"

#include <algorithm>

#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/archives/volume_clamp.h"
#include "core/ceil_div.h"

namespace orvicel {

namespace {

// All of `need` bytes, or none.
std::span<const std::uint8_t> whole(std::span<const std::uint8_t> bytes, std::uint32_t need) {
  // A short read, as at the volume's end, becomes empty, so a caller never parses a partial field.
  return bytes.size() == need ? bytes : std::span<const std::uint8_t>{};
}

}  // namespace

std::uint64_t HitReader::bytesToVolumeEnd() const {
  const std::uint64_t volume = analysis_.reader.volumeBytes();
  // A hit at or past the volume's end has 0 bytes left rather than a wrapped difference.
  return analysis_.hitOffset < volume ? volume - analysis_.hitOffset : 0;
}

std::span<const std::uint8_t> HitReader::next(std::uint64_t position, std::uint32_t need, std::uint32_t readAhead) {
  // The read-ahead is raised to at least `need`, so the default of 0 still loads the bytes asked
  // for.
  return whole(orvicel::readAhead(analysis_, position, need, std::max(need, readAhead)), need);
}

std::span<const std::uint8_t> HitReader::stretch(std::uint64_t position, std::uint32_t most, std::uint32_t readAhead) {
  return orvicel::readAhead(analysis_, position, most, std::max(most, readAhead));
}

std::span<const std::uint8_t> HitReader::fetch(std::uint64_t position, std::uint32_t need) {
  return whole(readAt(analysis_, position, need), need);
}

std::span<const std::uint8_t> HitReader::fetchStart(std::uint32_t most) { return readAt(analysis_, 0, most); }

PatternSearchResult HitReader::search(std::span<const std::uint8_t> pattern, std::uint64_t position,
                                     std::uint64_t limit) {
  // A start at or past the volume's end reports volumeEnd at distance 0 without reading. The
  // cancel callback always answers no.
  if (position >= bytesToVolumeEnd()) return {PatternSearchEnd::volumeEnd, 0};
  return findPatternAcrossUnits(analysis_.reader, pattern, analysis_.hitOffset + position, limit, analysis_.steps,
                                [] { return false; });
}

// Pre-increment: the millionth step still answers true and the next one false, while later calls
// keep counting.
bool HitReader::step() { return ++analysis_.steps <= pictureStepLimit; }

RawSize HitReader::withinVolume(RawSize size) { return clampToVolume(analysis_, size); }

RawSize HitReader::roundUpToUnit(RawSize size) {
  analysis_.outcome.status = RawHitStatus::estimated;
  // With 512-byte units, 1,000 bytes rounds up to 1,024. withinVolume then cuts any rounding that
  // reaches past the volume's end.
  const std::uint64_t bounded = std::min(size, bytesToVolumeEnd());
  return withinVolume(ceilDiv(bounded, unitBytes()) * unitBytes());
}

RawSize HitReader::verified(RawSize size) {
  analysis_.outcome.status = RawHitStatus::verified;
  return withinVolume(size);
}

RawSize HitReader::estimated(RawSize size) {
  analysis_.outcome.status = RawHitStatus::estimated;
  return withinVolume(size);
}

}  // namespace orvicel
