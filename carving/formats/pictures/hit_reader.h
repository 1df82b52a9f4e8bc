// The bytes of a hit by their distance from the hit's start. Analysers work
// in these 64-bit file offsets; only this reader turns them into spans, and
// only into spans that the carve reader (or the scan buffer) hands out.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"
#include "carving/reader/pattern_across_units.h"

namespace orvicel {

// Loop steps a picture analyser may take before it gives up.
inline constexpr std::uint32_t pictureStepLimit = 1'000'000;

class HitReader {
 public:
  explicit HitReader(RawAnalysis& analysis) : analysis_(analysis) {}

  // Bytes from the hit's start to the volume's end.
  std::uint64_t bytesToVolumeEnd() const;

  // The `need` bytes from `position` on, read forward through window A
  // (which loads at least `readAhead` bytes when it has to read). Empty when
  // they do not all lie inside the volume or cannot be read.
  std::span<const std::uint8_t> next(std::uint64_t position, std::uint32_t need, std::uint32_t readAhead = 0);
  // Up to `most` bytes from `position` on through window A, fewer where the
  // volume ends: a stretch that a walk goes through at one step.
  std::span<const std::uint8_t> stretch(std::uint64_t position, std::uint32_t most, std::uint32_t readAhead);
  // The `need` bytes at `position` through window B, for a jump to a place
  // the structure names.
  std::span<const std::uint8_t> fetch(std::uint64_t position, std::uint32_t need);

  // The hit's first `most` bytes through window B, or as many of them as
  // the volume holds; exactly that many, or empty when they cannot be read.
  std::span<const std::uint8_t> fetchStart(std::uint32_t most);

  // Searches `pattern` forward from `position` over at most `limit` bytes,
  // counting the analysis's steps; the distance is from `position`.
  PatternSearchResult search(std::span<const std::uint8_t> pattern, std::uint64_t position, std::uint64_t limit);

  // Counts one loop step; false once the analysis has taken more than
  // pictureStepLimit.
  bool step();

  // The size cut to the volume's end; a cut size is an estimate.
  RawSize withinVolume(RawSize size);
  // An estimated size: rounded up to whole units (the file's end was not
  // found, so the rest of its last unit is kept), within the volume.
  RawSize roundUpToUnit(RawSize size);
  // A size whose end marker was found and checked.
  RawSize verified(RawSize size);
  // A size where the file's structure ended short of its end marker.
  RawSize estimated(RawSize size);

  RawHitOutcome& outcome() { return analysis_.outcome; }
  std::uint32_t unitBytes() const { return analysis_.reader.unitBytes(); }

 private:
  RawAnalysis& analysis_;
};

}  // namespace orvicel
