// The flags and counters that the scans, the MFT pass and their windows
// share; one per exploration (scan/exploration.h). Windows set the flags
// (Skip, Abort, Pause); workers look at them between steps and keep the
// counters, which windows read for their texts. A party that has to wait
// for another (a paused scan, a saver waiting for the scan to park) waits
// on the control's condition, not in a polling loop: a paused scan uses no
// processor time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace orvicel {

class ScanControl {
 public:
  // Stop reading the MFT and explore what was read so far.
  std::atomic<bool> mftExploreNow{false};
  // Stop everything: the user aborted, or the explorer closes. Set it with
  // abortEverything() so that waiting parties wake at once.
  std::atomic<bool> abortAll{false};

  // A scan thread is alive.
  std::atomic<bool> scanRunning{false};
  // The scan should stop after its current step and wait (F10, the session
  // saver, a read-error dialog's Exit).
  std::atomic<bool> pauseRequested{false};
  // The scan is waiting in pause and touches no list.
  std::atomic<bool> parkedInPause{false};

  // EntryList records that came from MFT records (the pass, the
  // free-space finds merged, records met by the reverse RAW scan).
  std::atomic<std::uint64_t> mftEntryCount{0};
  // Free-space finds waiting in the MftFreeSpaceList for the next merge.
  std::atomic<std::uint64_t> pendingMftFinds{0};
  // Deleted entries found (the "Lost files" count).
  std::atomic<std::uint64_t> lostCount{0};
  // Carved files committed (the "RAW files" count).
  std::atomic<std::uint64_t> rawCount{0};
  // Clusters the forward scan has walked, those skipped behind carved files
  // included (the megabytes of the title).
  std::atomic<std::uint64_t> clustersPassed{0};

  void abortEverything();
  void requestPause();
  void resume();

  // The scan's side: waits while a pause is requested, parked, until the
  // pause ends or everything is aborted. False when aborted.
  bool waitWhilePaused();
  // The saver's side: waits until the scan is parked, has ended, or the
  // pause was taken back.
  void waitUntilParked();
  // The scan thread announces its start and its end.
  void scanStarted();
  void scanEnded();

 private:
  void notify();

  std::mutex mutex_;
  std::condition_variable changed_;
};

// The counters, Skip and Abort start afresh for the MFT pass of a new
// exploration; call before the window that may set them exists.
void resetForMftPass(ScanControl& control);

}  // namespace orvicel
