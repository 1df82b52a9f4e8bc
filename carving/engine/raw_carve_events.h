// What the carving engine tells the windows while it scans: a RAW type got
// its first item (its results-tree item is due). The Win32 side posts it to
// its windows; tests record it. The engine never calls it while it holds a
// list lock. How far a long analysis has read is told by the scan that
// watches the carve reader (carving/reader/carve_read_watch.h), which knows
// where in the volume the analysis stands.
#pragma once

#include <cstdint>

#include "carving/types/raw_file_type.h"

namespace orvicel {

class RawCarveEvents {
 public:
  virtual ~RawCarveEvents() = default;

  // A child of the "RAW files" tree item for `type` (its label, its
  // extension's shell icons). `firstOfExploration`: no RAW type had an item
  // before in this exploration, so "RAW files" now has children.
  virtual void insertRawTypeItem(const RawFileType& type, bool firstOfExploration) = 0;
};

}  // namespace orvicel
