// The flags and counters that the scans, the MFT pass and their windows
// share; one per exploration (scan/exploration.h). Windows set the flags (Skip, Abort); workers poll them between
// steps and keep the counters, which windows read for their texts.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvicel {

struct ScanControl {
  // Stop reading the MFT and explore what was read so far.
  std::atomic<bool> mftExploreNow{false};
  // Stop everything: the user aborted; no explorer opens.
  std::atomic<bool> abortAll{false};

  // EntryList records that came from MFT records (the pass, the
  // free-space finds merged, records met by the reverse RAW scan).
  std::atomic<std::uint64_t> mftEntryCount{0};
  // Free-space finds waiting in the MftFreeSpaceList for the next merge.
  std::atomic<std::uint64_t> pendingMftFinds{0};
  // Deleted entries found (the "Lost files" count).
  std::atomic<std::uint64_t> lostCount{0};
};

}  // namespace orvicel
