// What the carving engine tells the windows while it scans: a RAW type got
// its first item (its results-tree item is due) and how far a long analysis
// has come. The Win32 side posts these to its windows; tests record them.
// The engine never calls them while it holds a list lock.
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

  // The scan of the current buffer has come `bytesDone` bytes past its
  // start; called at most every 75 ms, never in the reverse scan.
  virtual void showCarveProgress(std::uint64_t bytesDone) = 0;
};

}  // namespace orvicel
