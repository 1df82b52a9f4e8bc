// A size read from a header may reach past the volume; what lies past its
// end cannot be part of the file.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// `size` cut to the bytes between the hit and the volume's end; a cut size
// is only an estimate.
inline RawSize clampToVolume(RawAnalysis& analysis, RawSize size) {
  const std::uint64_t volume = analysis.reader.volumeBytes();
  const std::uint64_t room = volume > analysis.hitOffset ? volume - analysis.hitOffset : 0;
  if (size <= room) return size;
  analysis.outcome.status = RawHitStatus::estimated;
  return room;
}

}  // namespace orvicel
