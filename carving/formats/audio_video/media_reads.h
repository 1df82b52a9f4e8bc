// How the audio and video analysers read a hit's bytes: by 64-bit positions
// counted from the hit's start, through the carve reader, so that a walk that
// leaves the scan buffer never holds a pointer past what was loaded.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel::media {

// Bytes of the file from `position` to the end of what could be made
// readable, at least `need` of them; empty when `need` bytes cannot be had
// (past the volume's end, or a failed read). Forward reads go through window
// A loading at least `want` bytes ahead; jumps go through window B.
std::span<const std::uint8_t> readForward(RawAnalysis& analysis, std::uint64_t position, std::uint32_t need,
                                          std::uint32_t want);
// As readForward, content with fewer than `most` bytes near the volume's end.
std::span<const std::uint8_t> readForwardUpTo(RawAnalysis& analysis, std::uint64_t position, std::uint32_t most,
                                              std::uint32_t want);
std::span<const std::uint8_t> readAt(RawAnalysis& analysis, std::uint64_t position, std::uint32_t need);

// A walk from record to record that never goes back: what one read made
// readable serves the records behind it too, and a record costs a read only
// where those bytes end. As with readForward, only the `need` bytes of what
// `at` answers may be relied on.
class ForwardCursor {
 public:
  ForwardCursor(RawAnalysis& analysis, std::uint32_t want) : analysis_(analysis), want_(want) {}

  std::span<const std::uint8_t> at(std::uint64_t position, std::uint32_t need);

 private:
  RawAnalysis& analysis_;
  std::uint32_t want_;
  std::uint64_t start_ = 0;
  std::span<const std::uint8_t> bytes_;  // the file's bytes from start_ on
};

// Bytes from the hit's start to the volume's end.
std::uint64_t bytesToVolumeEnd(const RawAnalysis& analysis);

// A size read from the file cut to the volume's end; a cut size is only an
// estimate of where the file ended.
RawSize sizeWithinVolume(RawAnalysis& analysis, std::uint64_t size);

// Counts one step of a walk; false once the walk has used more than `limit`.
inline bool takeStep(RawAnalysis& analysis, std::uint32_t limit) { return ++analysis.steps <= limit; }

}  // namespace orvicel::media
