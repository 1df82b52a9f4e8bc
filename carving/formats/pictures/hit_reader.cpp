#include "carving/formats/pictures/hit_reader.h"

#include <algorithm>

#include "carving/formats/hit_reads.h"
#include "core/ceil_div.h"

namespace orvicel {

std::uint64_t HitReader::bytesToVolumeEnd() const { return orvicel::bytesToVolumeEnd(analysis_); }

std::span<const std::uint8_t> HitReader::next(std::uint64_t position, std::uint32_t need, std::uint32_t readAhead) {
  return readForward(analysis_, position, need, std::max(need, readAhead));
}

std::span<const std::uint8_t> HitReader::fetch(std::uint64_t position, std::uint32_t need) {
  return readAt(analysis_, position, need);
}

std::span<const std::uint8_t> HitReader::fetchStart(std::uint32_t most) {
  const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(most, bytesToVolumeEnd()));
  const auto bytes = fetch(0, length);
  return bytes.empty() ? bytes : bytes.first(length);
}

PatternSearchResult HitReader::search(std::span<const std::uint8_t> pattern, std::uint64_t position,
                                     std::uint64_t limit) {
  if (position >= bytesToVolumeEnd()) return {PatternSearchEnd::volumeEnd, 0};
  return findPatternAcrossUnits(analysis_.reader, pattern, analysis_.hitOffset + position, limit, analysis_.steps,
                                [] { return false; });
}

bool HitReader::step() { return ++analysis_.steps <= pictureStepLimit; }

RawSize HitReader::withinVolume(RawSize size) { return sizeWithinVolume(analysis_, size); }

RawSize HitReader::roundUpToUnit(RawSize size) {
  analysis_.outcome.status = RawHitStatus::estimated;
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
