// The deep scan over one mounted volume as the program and the test driver
// both run it: the family of its file system looks in every run of free
// clusters for lost folders, stray entries and MFT records, and the carving
// engine finds files by their content in the same runs. Everything lands in
// the exploration's lists.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "app/startup/program_wiring.h"
#include "carving/engine/carving_scan.h"
#include "carving/engine/raw_carve_events.h"
#include "carving/engine/volume_carve_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/listing/entry_checks.h"
#include "scan/deep/deep_scan.h"
#include "scan/exploration.h"
#include "scan/free_space_merge.h"

namespace orvicel {

// The carving engine over a mounted volume into an exploration's lists:
// its source, its allocation-map marks and its text detection.
struct VolumeCarving {
  VolumeCarving(const ProgramWiring& wiring, MountedVolume& volume, Exploration& exploration, RawCarveEvents& events,
                RawNumbering numbering = RawNumbering::forward, FoundPartitions* partitions = nullptr)
      : source(volume),
        marks(volume),
        text(wiring.makeTextDetection(exploration.control.abortAll, keepMeasuring)),
        scan({.source = source,
              .lists = exploration.lists,
              .marks = marks,
              .textDetector = *text,
              .events = events,
              .stop = exploration.control.abortAll,
              .rawAnalysis = rawAnalysisOn(currentDriveSettings(volume)),
              .numbering = numbering,
              .partitions = partitions}) {}

  VolumeCarveSource source;
  VolumeClusterMarks marks;
  const std::atomic<bool> keepMeasuring{false};
  std::unique_ptr<RawTextDetector> text;
  CarvingScan scan;
};

struct VolumeDeepScanJob {
  const ProgramWiring& wiring;
  MountedVolume& volume;
  Exploration& exploration;
  EntryChecks& checks;
  DeepScanEvents& events;
  RawCarveEvents& carveEvents;
  DeepScanPosition start;  // zeros: from the first cluster, or from startSector
  // A new scan's first volume sector, as the user chose it (0: the first cluster).
  std::uint64_t startSector = 0;
  // A new scan that walks backwards, as the user chose it; the volume's
  // drive settings can ask for one too (from the volume's end). A start
  // that stood in a reverse scan goes on backwards.
  std::optional<ReverseScanStart> reverse;
  // Told of the NTFS volumes the scan meets: boot sectors the carving walks
  // over, and those in the sectors just before the volume. Null: none are
  // looked for (a whole disk scanned for files, as the user chose).
  FoundPartitions* partitions = nullptr;
  // The lists came from a session: the carving counters count their items
  // first, so new items are numbered after them.
  bool listsLoaded = false;
  // An abort that is a stop to be saved: what the family still holds back
  // goes into the lists, as it would before a pause.
  bool keepHeldFindsOnAbort = false;
  // Told when folder records found in free space joined the lists (NTFS);
  // null: nobody shows folders while the scan runs.
  MergeEvents* merges = nullptr;
  // True while the user holds the keys that skip runs (both Ctrl keys);
  // null: none are skipped.
  std::function<bool()> skipsRun = nullptr;
};

// Whether a scan of `job` walks backwards.
bool scansBackwards(const VolumeDeepScanJob& job);

// None when the volume's file system has no deep scan.
std::optional<DeepScanEnd> runVolumeDeepScan(const VolumeDeepScanJob& job);

}  // namespace orvicel
