// What the explorer's deep-scan command (F10, the menu, and the start that
// follows the first listing) does at each moment of the scan: start it
// running, start it waiting paused where a loaded session stood, end at
// once a session's scan that had finished, or pause and resume it. The
// window carries the step out (the worker, the menu text, the title).
#pragma once

#include <cstdint>
#include <optional>

#include "app/startup/outer_loop.h"
#include "scan/deep/deep_scan.h"

namespace orvicel {

// What the explorer knows when the scan is asked to start.
struct DeepScanStartFacts {
  // A session file is being opened instead: the explorer is about to close
  // and no scan starts.
  bool sessionLoadPending = false;
  // The scan of a loaded session: it had walked everything, or was saved
  // paused.
  bool resumeFinished = false;
  bool resumePaused = false;
};

enum class DeepScanStep : std::uint8_t {
  none,
  startRunning,  // start the worker; the title shows the scan's progress
  startPaused,   // start the worker waiting for Resume before its first run
  endAtOnce,     // nothing is left to scan: the scan ends without a worker
  pause,
  resume,
};

class DeepScanSwitch {
 public:
  // The user's command (F10 or the menu).
  DeepScanStep press(const DeepScanStartFacts& facts);
  // The start that follows the first listing; nothing once the scan was
  // started (the command toggles, so pressing it would pause the scan).
  DeepScanStep autoStart(const DeepScanStartFacts& facts);
  // The first listing is shown: true once per explorer, when the scan is
  // to start by itself (not while a session file is being opened).
  bool takeAutoStart(bool sessionLoadPending);
  // The worker ended, or could not be started.
  void end();

  bool started() const { return started_; }
  bool ended() const { return ended_; }
  // Running and not paused: the title shows its progress.
  bool unpaused() const { return unpaused_; }

 private:
  bool started_ = false;
  bool unpaused_ = false;
  bool ended_ = false;
  bool autoStartTaken_ = false;
};

// The volume sector a new scan starts at: the start the scan-mode dialog
// chose for a whole disk scanned for files (a whole disk's volume sectors
// are the disk's); 0, the first cluster, for anything else: a volume, a
// partition found inside the disk, the other modes.
std::uint64_t chosenScanStartSector(const OuterLoopState& loop);

// A new scan of a whole disk that the scan-mode dialog sent backwards, from
// the sector it chose; none for anything else (the volume's drive settings
// may still ask for one).
std::optional<ReverseScanStart> chosenReverseScan(const OuterLoopState& loop);

// Whether the scan tells the NTFS volumes it meets as found partitions: not
// while it scans a whole disk for files, as the user chose in the dialog
// (the volumes there are what the user means to look past).
bool scanTellsPartitionsMet(const OuterLoopState& loop);

}  // namespace orvicel
