// The deep scan: walks the clusters the volume marks free, in runs of up
// to about 1 MiB read ahead of the parsing, lets the file-system family
// look in each run for what its structures left there, and hands every run
// to the carving engine. It can be paused, resumed, aborted, and continued
// from a position a session file kept; a pause and the progress reach into
// the analysis of a long file too, which may read far past the run. The
// reverse scan walks the same way window by window from a start sector
// down, so that what lies nearest the start is found first.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "carving/reader/carve_read_watch.h"
#include "disk/mounted_volume.h"
#include "filesystems/free_space/free_space_inspector.h"
#include "scan/deep/ntfs_boot_probe.h"
#include "scan/scan_control.h"

namespace orvicel {

// A reverse scan's windows: 20 MiB of the volume each.
inline constexpr std::uint64_t reverseScanWindowBytes = 20 * 1024 * 1024;

// Where a reverse scan stands. It walks the volume from the top down in
// windows, each of them forward like the forward scan walks the volume:
// the window being walked is [windowFirst, windowEnd) (volume sectors, on
// cluster boundaries), the position's current cluster lies in it, and the
// windows below follow, `windowBytes` each.
struct ReverseScanPosition {
  std::uint64_t windowFirst = 0;
  std::uint64_t windowEnd = 0;
  std::uint64_t windowBytes = reverseScanWindowBytes;
  std::uint64_t bytesScanned = 0;  // of the clusters passed, for a session's reader
  std::uint32_t windowsDone = 0;
  std::uint32_t windowCount = 0;
};

// Where a scan stands: what a session keeps to continue it.
struct DeepScanPosition {
  std::uint64_t freeClustersDone = 0;
  std::uint64_t currentCluster = 0;
  std::uint64_t clustersPassed = 0;
  std::uint64_t nextSector = 0;
  // Set while the scan walks backwards.
  std::optional<ReverseScanPosition> reverse;
};

// A new reverse scan: the volume sector it starts at (the first it walks
// down from, included) and the size of its windows.
struct ReverseScanStart {
  // The volume's last sector when past it (the default).
  std::uint64_t fromSector = ~std::uint64_t{0};
  std::uint64_t windowBytes = reverseScanWindowBytes;
};

// The carving engine's side of the scan.
class RawBufferScanner {
 public:
  virtual ~RawBufferScanner() = default;
  // Carves whole sectors from `firstSector` on. Answers the sectors it
  // consumed: more than the buffer holds when a file it found runs on past
  // the buffer's end (the scan then skips them unread). The bytes are valid
  // during the call only: the read-ahead fills their buffer again while the
  // next run is parsed, so nothing may keep them for finishScan or a later
  // call.
  virtual std::uint64_t scanBuffer(std::uint64_t firstSector, std::span<const std::uint8_t> bytes) = 0;
  // The walk has ended: whatever is still open is committed.
  virtual void finishScan() = 0;
  // Carved files this carver has listed so far.
  virtual std::uint64_t itemsListed() const = 0;
  // Told before each read an analysis makes past the buffer, for as long as
  // the scan runs (null once it ends). A carver that reads nothing past the
  // buffers it is handed has nothing to tell.
  virtual void watchReads(CarveReadWatch* /*watch*/) {}
};

struct DeepScanProgress {
  std::uint32_t percent = 0;         // of the free clusters (in reverse: of the windows), at most 100
  std::uint64_t bytesPassed = 0;     // clusters passed, as bytes
  std::uint64_t lostCount = 0;
  std::uint64_t rawCount = 0;
};

// What the scan tells its window (the mapping of a large bitmap before the
// first run included); called on the scan thread, never waiting for a
// window.
class DeepScanEvents : public FreeSpaceMappingProgress {
 public:
  // After every run.
  virtual void progress(const DeepScanProgress& progress) = 0;
  // After every run, before a pause: the position a session saved now would
  // continue from.
  virtual void positionReached(const DeepScanPosition& position) = 0;
  virtual void paused() = 0;
  virtual void resumed() = 0;
};

enum class DeepScanEnd {
  finished,       // every free cluster walked (or the device wait was ended)
  aborted,        // abortAll: nothing more is done, no prompt
  nothingToScan,  // no free cluster
};

struct DeepScanJob {
  MountedVolume& volume;
  ScanControl& control;
  FreeSpaceInspector& inspector;
  RawBufferScanner& carver;
  DeepScanEvents& events;
  DeepScanPosition start;  // zeros for a new scan
  // The sectors before the volume, looked at once before the first run;
  // none when the start-up read none or the partition search said not to.
  const NtfsBootProbe* bootProbe = nullptr;
  // A new scan (a `start` of zeros) that begins at the cluster holding this
  // volume sector, as the user chose it; the clusters before it count as
  // passed, so the progress stays that of the whole volume.
  std::uint64_t startSector = 0;
  // A new scan (a `start` of zeros) that walks backwards; a `start` that
  // stood in a reverse scan continues backwards whatever this says.
  std::optional<ReverseScanStart> reverse;
  // Asked before each run is looked at: true while the user holds the keys
  // that skip runs. The run then counts as walked without being looked at.
  // Null: no run is skipped.
  std::function<bool()> skipsRun = nullptr;
};

DeepScanEnd runDeepScan(DeepScanJob& job);

}  // namespace orvicel
