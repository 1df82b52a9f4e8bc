// Where the data of an NTFS entry lies, found again from its FILE record:
// the value of a resident $DATA, or the runs of a non-resident one (joined
// from the pieces in extension records when the entry was located through
// its $ATTRIBUTE_LIST), with the sizes and the compression its header gives.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct NtfsDataLocation {
  bool resident = false;
  std::vector<std::uint8_t> value;  // resident: the data
  std::vector<RunExtent> runs;      // non-resident: from VCN 0, sparse runs included
  // Non-resident: bytes past this were never written (the valid data
  // length) and read as zeros.
  std::uint64_t validSize = 0;
  // Clusters per compression unit as a power of two; 0: not compressed.
  std::uint8_t compressionUnitShift = 0;
  bool encrypted = false;  // the $DATA header says so
};

// The entry's FILE record, fixed up, into `record` (one record long): read
// at the entry's record sector when it has one (the passes that list the
// entry set it), else through the $MFT runs by its record number. False
// when no good FILE record is there.
bool readEntryRecord(const MountedVolume& volume, const ScanEntry& entry, std::span<std::uint8_t> record);

// The data of the entry's unnamed $DATA; nothing when its record cannot be
// read or holds no such attribute (nor, for an entry located through the
// $ATTRIBUTE_LIST, a piece of it that can be read, or the header of its
// first piece, which tells its compression and encryption). A run list that turns
// malformed keeps the runs before that point.
std::optional<NtfsDataLocation> locateNtfsData(const MountedVolume& volume, const ScanEntry& entry);

}  // namespace orvicel
