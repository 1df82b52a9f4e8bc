#include "carving/formats/pictures/hit_reader.h"

#include <algorithm>

#include "core/ceil_div.h"

namespace orvicel {

std::uint64_t HitReader::bytesToVolumeEnd() const {
  const std::uint64_t volume = analysis_.reader.volumeBytes();
  return analysis_.hitOffset < volume ? volume - analysis_.hitOffset : 0;
}

bool HitReader::inVolume(std::uint64_t position, std::uint32_t need) const {
  const std::uint64_t left = bytesToVolumeEnd();
  return position < left && need <= left - position;
}

std::span<const std::uint8_t> HitReader::inScanBuffer(std::uint64_t position, std::uint32_t need) const {
  const std::span<const std::uint8_t> unit = analysis_.unit;
  if (position >= unit.size() || need > unit.size() - position) return {};
  return unit.subspan(static_cast<std::size_t>(position));
}

std::span<const std::uint8_t> HitReader::next(std::uint64_t position, std::uint32_t need, std::uint32_t readAhead) {
  if (!inVolume(position, need)) return {};
  if (const auto direct = inScanBuffer(position, need); !direct.empty()) return direct;
  const std::uint64_t at = analysis_.hitOffset + position;
  const CarveView view = analysis_.reader.next(at, need, std::max(need, readAhead));
  return view.from(at);
}

std::span<const std::uint8_t> HitReader::fetch(std::uint64_t position, std::uint32_t need) {
  if (!inVolume(position, need)) return {};
  if (const auto direct = inScanBuffer(position, need); !direct.empty()) return direct;
  const std::uint64_t at = analysis_.hitOffset + position;
  return analysis_.reader.fetch(at, need).from(at);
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

RawSize HitReader::withinVolume(RawSize size) {
  const std::uint64_t left = bytesToVolumeEnd();
  if (size <= left) return size;
  analysis_.outcome.status = RawHitStatus::estimated;
  return left;
}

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
