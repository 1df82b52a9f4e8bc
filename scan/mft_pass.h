// The MFT pass: before the explorer opens on an NTFS volume, every FILE
// record of the $MFT is read once and parsed into the EntryList, existing
// and deleted alike, so that folders can be listed from it. It runs on a
// worker behind the "Processing MFT" window, which it tells of its
// progress through MftPassEvents; the window's Skip and Abort reach it
// through the ScanControl flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "disk/mounted_volume.h"
#include "scan/exploration.h"
#include "scan/scan_control.h"

namespace orvicel {

enum class MftPassEnd : std::uint8_t {
  completed,      // every record of the $MFT was read
  skipped,        // mftExploreNow: explore what was read so far
  aborted,        // abortAll: nothing is explored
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
  // The first sector of each piece about to be read (the status line,
  // mftSectorStatusLine).
  virtual void readingSector(std::uint64_t /*sector*/) {}
  // Once, as the pass ends.
  virtual void passEnded(MftPassEnd /*end*/) {}
};

struct MftPassOptions {
  // Bytes read at once: at least one cluster and one record (the cluster
  // work buffer's size: max(cluster, 1 MiB)).
  std::size_t chunkBytes = 1024 * 1024;
};

// The counters, Skip and Abort start afresh; call before the window that
// may set them exists.
void resetForMftPass(ScanControl& control);

// Reads the $MFT of the volume through its runs (loaded by the mount),
// chunk by chunk, and appends every record the parser accepts to the
// EntryList (taking resultsWalkLock then entryListLock per chunk),
// counting mftEntryCount and, for deleted entries whose clusters were
// judged (status up to 100), lostCount. The runs end at the first sparse
// run or run at LCN 0. Ends with the exploration's parent index of the
// EntryList built; its control carries Skip, Abort and the counters.
MftPassEnd readMftPass(const MountedVolume& volume, Exploration& exploration, MftPassEvents& events,
                       const MftPassOptions& options = {});

// "Sector: 1 234 567": the status line of the window, from its label.
std::u16string mftSectorStatusLine(std::u16string_view label, std::uint64_t sector);

}  // namespace orvicel
