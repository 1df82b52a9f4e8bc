// MPEG audio files: an optional ID3v2 tag, a run of frames of one stream,
// and an optional ID3v1 tag (plain or extended) behind them.
#pragma once

#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// A unit of all-ones bytes is erased flash, not a frame.
bool isMp3Start(std::span<const std::uint8_t> unit);

// The file's size through its last frame and tail tag; the playing time goes
// to the outcome. Fewer than three frames in a row are no file.
RawSize analyseMp3(RawAnalysis& analysis);

}  // namespace orvicel
