// The data of carved entries, which the carving layer's reader owns: it is
// handed to the savers in their SavingContext.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/output_file.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/save_outcome.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct SavingContext;

class CarvedFileData {
 public:
  virtual ~CarvedFileData() = default;
  // Passes the data of a carved entry of `volume` through the context's
  // writer to `to` (its output file of a recovery run, or the search's
  // matcher), or, with `memory` (`to` then empty), into a new buffer it
  // places there. The caller makes and finishes the output file and tells
  // the writer where the file begins and ends.
  virtual SaveOutcome saveRawFile(const MountedVolume& volume, const SavingContext& saving, const ChunkDestination& to,
                                  ScanEntry& entry, std::vector<std::byte>* memory) = 0;
  // The first sector (relative to the volume) of a carved entry's data,
  // which lies contiguous from there.
  virtual std::uint64_t rawEntryStartSector(const ScanEntry& entry) = 0;
};

}  // namespace orvicel
