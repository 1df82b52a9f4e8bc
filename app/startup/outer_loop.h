// The program's life between start-up and shutdown: the start window, and
// for each source chosen there an optional partition search, the mount, the
// MFT pass for NTFS, the explorer and the freeing of what it found, until
// the user leaves the start window. The loop only decides what comes next;
// every window and every mount is behind one of the step interfaces below,
// which the Win32 side implements and tests replace with scripted fakes.
#pragma once

#include <cstdint>
#include <optional>

#include "disk/volume_record.h"

namespace orvicel {

class FileSystem;

// What the scan-mode dialog chose for a whole disk. The numbers are those
// the partition session files store.
enum class PartitionSearchMode : std::int32_t {
  none = -1,
  deepDetect = 0,
  fastDetect = 1,
  rawScan = 2,
  rawScanFromStart = 3,
};

// The flags the windows of one pass share with the loop.
struct OuterLoopState {
  PartitionSearchMode searchMode = PartitionSearchMode::none;
  // Where the search, or the scan for files, of a whole disk starts.
  std::uint64_t searchStartSector = 0;
  bool partitionSearchDeep = false;
  // The start window (or the partition results) already mounted the source,
  // with a file-system kind forced by the user; exploring mounts nothing.
  bool sourceAlreadyMounted = false;
  // The explorer is to be filled from a scan session file.
  bool sessionLoadPending = false;
  // The explorer's Load session: back to the start window, which opens the
  // chosen file.
  bool sessionReloadRequested = false;
  // A partition search ran for the chosen source.
  bool partitionSearchRan = false;
  // A scan session loaded for the chosen source brought back the partitions
  // found before it was saved. Like a search's, they stay listed while one
  // of them is explored; only partitions met by a scan of this pass go.
  bool foundPartitionsLoaded = false;
  // The source the start window (or the partition results) chose; the
  // record lives in the window's tables, which outlive the loop.
  const VolumeRecord* selected = nullptr;
  // A partition found inside a scanned area that the user wants explored
  // next (set by the explorer's found-partitions dialog).
  std::optional<VolumeRecord> detectedPartition;
  // The explorer's found-partitions list asked for the repair of the
  // explored disk: the explorer, which holds the disk open, closes first.
  bool repairRequested = false;
};

enum class StartWindowResult {
  exitProgram,   // the user closed the start window
  sourceChosen,  // state.selected names the source (or a session record)
};

// What the partition results dialog ended with. Anything the dialog returns
// that is not one of the first two, a closed window included, goes back to
// the start window: no button of it ends the program.
enum class PartitionResultsChoice {
  searchAgain,
  explorePartition,  // state.selected names the partition
  backToStart,
};

enum class MftPassResult {
  explore,   // finished or skipped: the explorer opens on what was read
  abortAll,  // the user aborted: no explorer for this source
};

class StartWindowStep {
 public:
  virtual ~StartWindowStep() = default;
  // A new pass begins: everything one source left behind is reset (the
  // scan flags, the raw-scan state, the explorer's folder and search) and
  // the wait window is ready.
  virtual void beginPass(OuterLoopState& state) = 0;
  // The modal start window.
  virtual StartWindowResult run(OuterLoopState& state) = 0;
};

class PartitionSearchStep {
 public:
  virtual ~PartitionSearchStep() = default;
  // The search window over the chosen disk; false when the user cancelled.
  virtual bool search(OuterLoopState& state) = 0;
  virtual PartitionResultsChoice showResults(OuterLoopState& state) = 0;
  // A detected partition is explored without a search of this source: the
  // found-partitions list of an earlier source must not be offered again.
  virtual void forgetFoundPartitions() = 0;
  // The repair window on the disk explored last, once its explorer has
  // closed and the source is released; the found partitions follow it as
  // they follow a search.
  virtual void repairExploredDisk(OuterLoopState& state) = 0;
};

class SourceMountStep {
 public:
  virtual ~SourceMountStep() = default;
  // Mounts state.selected, or the detected partition when one is given
  // (which then becomes the selected source), with the sectors in front of
  // it kept for the NTFS boot-sector probe, and keeps the settings and
  // temporary folders off the mounted drive. The file system mounted, or null
  // when the mount failed (it has shown why).
  virtual const FileSystem* mount(OuterLoopState& state, const std::optional<VolumeRecord>& detected) = 0;
  // The file system of the source mounted before the loop got it.
  virtual const FileSystem& mountedFileSystem() const = 0;
  // The drive settings say the volume has no file-system structures to read.
  virtual bool structuresIgnored() const = 0;
};

class MftPassStep {
 public:
  virtual ~MftPassStep() = default;
  // The MFT pass behind its modal progress window.
  virtual MftPassResult run() = 0;
};

class ExplorerStep {
 public:
  virtual ~ExplorerStep() = default;
  // Creates what one explored source holds, opens the explorer (loading
  // the pending session into it) and runs the message loop until the
  // explorer closes. It may set sessionReloadRequested, detectedPartition
  // or repairRequested.
  virtual void explore(OuterLoopState& state) = 0;
};

class ResultsReleaseStep {
 public:
  virtual ~ResultsReleaseStep() = default;
  // Frees what the source's exploration found behind the wait window and
  // closes the source; also after a failed mount or an abort.
  virtual void release() = 0;
};

struct OuterLoopSteps {
  StartWindowStep& startWindow;
  PartitionSearchStep& partitionSearch;
  SourceMountStep& mount;
  MftPassStep& mftPass;
  ExplorerStep& explorer;
  ResultsReleaseStep& release;
};

// Runs passes until the start window is closed. `state` is the loop's,
// handed to every step.
void runOuterLoop(const OuterLoopSteps& steps, OuterLoopState& state);

}  // namespace orvicel
