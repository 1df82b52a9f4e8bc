// How the audio and video analysers read a hit's bytes: the shared reads of
// the carving formats, and the step count of their walks.
#pragma once

#include <cstdint>

#include "carving/analysis/analyser_contract.h"
#include "carving/formats/hit_reads.h"

namespace orvicel::media {

using orvicel::bytesToVolumeEnd;
using orvicel::readAt;
using orvicel::readForward;
using orvicel::readForwardUpTo;
using orvicel::sizeWithinVolume;

// Counts one step of a walk; false once the walk has used more than `limit`.
inline bool takeStep(RawAnalysis& analysis, std::uint32_t limit) { return ++analysis.steps <= limit; }

}  // namespace orvicel::media
