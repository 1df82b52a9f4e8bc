// What the scan hands a file system when it makes its deep-scan inspector:
// where the finds go, the checks its listings make, and the scan's merge of
// finds an inspector gathers aside to be merged later against what the
// volume already lists (NTFS's FILE records).
#pragma once

#include <memory>

#include "filesystems/free_space/scan_results.h"
#include "filesystems/listing/entry_checks.h"

namespace orvicel {

class GatheredFinds {
 public:
  virtual ~GatheredFinds() = default;
  // One more find waits to be merged.
  virtual void gathered() = 0;
  // Merges whatever waits into the lists; nothing when none waits.
  virtual void mergeGathered() = 0;
};

class DeepScanSide {
 public:
  virtual ~DeepScanSide() = default;
  virtual ScanResults results() = 0;
  virtual EntryChecks& checks() = 0;
  virtual std::unique_ptr<GatheredFinds> gatheredFinds() = 0;
};

}  // namespace orvicel
