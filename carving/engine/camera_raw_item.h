// A camera RAW photo whose end is not known yet. A TIFF-based RAW photo
// holds embedded JPEG previews and no end marker: it is listed only when
// something later ends it (the next hit that is not one of its previews,
// a long run of empty units, its horizon, the end of the region), sized
// from its start to that point.
#pragma once

#include <cstdint>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

struct CameraRawItem {
  // How far a camera RAW photo may reach from its start.
  static constexpr std::uint64_t horizonBytes = 0x7600000;

  RawTypeIndex type = noRawType;
  std::uint64_t startSector = 0;
  // The item is ended once the walk passes this sector.
  std::uint64_t horizonSector = 0;
  RawHitStatus status = RawHitStatus::unverified;
};

}  // namespace orvicel
