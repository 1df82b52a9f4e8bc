// Saving a carved item: its bytes lie contiguous from its start sector on,
// so they are read sector by sector (in the recovery's chunk size) and
// passed to the writer of the output file, the memory buffer or the
// content matcher, never past the volume's end.
#pragma once

#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"

namespace orvicel {

class RawFileSaver final : public CarvedFileData {
 public:
  // A memory buffer holds exactly the bytes passed; sectors the device
  // fails are passed as zeros and reported. An item reaching past the
  // volume ends with it (dataEnded).
  SaveOutcome saveRawFile(const MountedVolume& volume, const SavingContext& saving, const ChunkDestination& to,
                          ScanEntry& entry, std::vector<std::byte>* memory) override;
  std::uint64_t rawEntryStartSector(const ScanEntry& entry) override { return entry.sector.get(); }
};

}  // namespace orvicel
