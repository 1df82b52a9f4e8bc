// The MFT pass: before the explorer opens on an NTFS volume, every FILE
// record of the $MFT is read once and parsed into the EntryList, existing
// and deleted alike, so that folders can be listed from it. It runs on a
// worker behind the "Processing MFT" window, which it tells of its
// progress through MftPassEvents; the window's Skip and Abort reach it
// through the results' flags.
#pragma once

#include <cstddef>
#include <cstdint>

#include "disk/mounted_volume.h"
#include "filesystems/ntfs/folders/mft_record_results.h"

namespace orvicel {

enum class MftPassEnd : std::uint8_t {
  completed,      // every record of the $MFT was read
  skipped,        // Skip: explore what was read so far
  aborted,        // Abort: nothing is explored
  noMft,          // no usable $MFT runs: nothing was read
  deviceGone,     // the user ended the wait for the device
  listFull,       // the EntryList could not grow
};

// Called on the worker; an implementation posts to its window.
class MftPassEvents {
 public:
  virtual ~MftPassEvents() = default;
  // Per mille of the $MFT's clusters read, after each chunk.
  virtual void progress(unsigned /*perMille*/) {}
  // The first sector of each piece about to be read (the window's status
  // line).
  virtual void readingSector(std::uint64_t /*sector*/) {}
  // Once, as the pass ends.
  virtual void passEnded(MftPassEnd /*end*/) {}
};

struct MftPassOptions {
  // Bytes read at once: at least one cluster and one record (the cluster
  // work buffer's size: max(cluster, 1 MiB)).
  std::size_t chunkBytes = 1024 * 1024;
};

// Reads the $MFT of the volume through its runs (loaded by the mount),
// chunk by chunk, and appends every record the parser accepts to the
// results' EntryList (taking resultsWalkLock then entryListLock per chunk),
// counting mftEntryCount and, for deleted entries whose clusters were
// judged (status up to 100), lostCount. The runs end at the first sparse
// run or run at LCN 0. Ends with the results' parent index of the
// EntryList built; Skip and Abort are the results' flags.
MftPassEnd readMftPass(const MountedVolume& volume, const MftRecordResults& results, MftPassEvents& events,
                       const MftPassOptions& options = {});

}  // namespace orvicel
