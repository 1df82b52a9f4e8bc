#include "scan/deep/deep_scan.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/ceil_div.h"
#include "platform/clock.h"
#include "scan/deep/run_reader.h"
#include "filesystems/free_space/scan_percent.h"

namespace orvicel {
namespace {

// No run reads more than this, whatever the family asks: the two buffers
// of the read-ahead stay small. A volume of larger clusters reads one.
constexpr std::uint64_t largestRunBytes = 16 * 1024 * 1024;
// How often a long stretch of used clusters looks at abortAll.
constexpr std::uint64_t abortCheckClusters = 1 << 20;
// How often the analysis of a long file shows how far it has read.
constexpr std::uint64_t reachIntervalMilliseconds = 75;

// The last cluster the walk reads: the file system's last one, unless the
// volume ends before it (a damaged boot sector claims more clusters than
// the device holds, or a volume of unknown size has no last cluster).
std::uint64_t lastClusterOnVolume(const MountedVolume& volume) {
  const std::uint64_t lastSector = volume.volumeSectors != noSector && volume.volumeSectors != 0 ? volume.volumeSectors - 1
                                   : volume.lastSector;
  if (lastSector == noSector) return volume.lastCluster;
  // Sums with a cluster base in front of sector 0 come out right modulo
  // 2^64; a base behind the volume's end leaves nothing to walk.
  const std::uint64_t sectorsFromBase = lastSector + 1 - volume.clusterBase;
  if (!clusterBaseBelowZero(volume) && volume.clusterBase > lastSector) return 0;
  const std::uint64_t clusters = sectorsFromBase / volume.sectorsPerCluster;
  return clusters == 0 ? 0 : std::min(volume.lastCluster, clusters - 1);
}

struct ClusterRun {
  std::uint64_t firstCluster = 0;
  std::uint64_t clusterCount = 0;
};

enum class StretchEnd { walked, aborted, deviceGone };

class DeepScanWalk final : public CarveReadWatch {
 public:
  explicit DeepScanWalk(DeepScanJob& job)
      : job_(job),
        volume_(job.volume),
        sectorsPerCluster_(volume_.sectorsPerCluster),
        bytesPerSector_(volume_.bytesPerCluster / volume_.sectorsPerCluster),
        largestRun_(std::clamp<std::uint64_t>(job.inspector.largestRun(), 1,
                                              std::max<std::uint64_t>(1, largestRunBytes / volume_.bytesPerCluster))),
        lastCluster_(lastClusterOnVolume(volume_)),
        walkLast_(lastCluster_),
        position_(job.start),
        itemsCounted_(job.carver.itemsListed()) {}

  // Moves a new scan to the cluster holding `sector`; false when it was
  // aborted while counting the free clusters before it.
  bool beginAtSector(std::uint64_t sector);
  // Sets a new reverse scan's first window below the cluster holding the
  // start sector (that cluster included).
  void beginBackwards(const ReverseScanStart& start);
  DeepScanEnd run(std::uint64_t total);
  DeepScanEnd runBackwards();

  // While the carver sizes a file that runs far past the run: the user's
  // pause parks the scan here, and the title shows how far it has read.
  void beforeRead(std::uint64_t offset) override;

 private:
  std::optional<ClusterRun> plan(std::uint64_t from) const;
  std::uint64_t sectorOfCluster(std::uint64_t cluster) const { return volume_.clusterBase + cluster * sectorsPerCluster_; }
  // The first cluster that begins at or above `sector`, at most the one past
  // the last: where a window of a (possibly hostile) saved position begins.
  std::uint64_t clusterFrom(std::uint64_t sector) const;
  std::uint64_t windowClusters(std::uint64_t windowBytes) const {
    return std::max<std::uint64_t>(1, windowBytes / volume_.bytesPerCluster);
  }
  std::uint32_t runSectors(const ClusterRun& run) const {
    return static_cast<std::uint32_t>(run.clusterCount * sectorsPerCluster_) + job_.inspector.extraSectors();
  }
  void startReading(RunReader& reader, const std::optional<ClusterRun>& run) const {
    if (run) reader.start(sectorOfCluster(run->firstCluster), runSectors(*run));
  }
  // The forward scan ends once the free clusters counted reach the total
  // where the family says so; a reverse scan walks its windows down to 0.
  bool reachedTotal(std::uint64_t done, std::uint64_t total) const {
    return !position_.reverse && job_.inspector.stopsAtTotal() && done >= total;
  }
  // Plans the run behind `run` and starts reading it, unless the walk ends
  // with `run`.
  std::optional<ClusterRun> readBehind(RunReader& reader, const std::optional<ClusterRun>& run, std::uint64_t total) const;
  // Walks the free clusters from the current one up to walkLast_.
  StretchEnd walkStretch(RunReader& reader, std::uint64_t total);
  // Skips the clusters a carved file covers past the run, unread (never
  // past the stretch: a reverse scan walked what lies above it already).
  void skipCoveredClusters(std::uint64_t sectorsBeyondRun);
  void countCarvedItems();
  DeepScanProgress progress(std::uint64_t total) const;
  void report(std::uint64_t total);
  // Parks while the user's pause lasts, what the family holds back handed
  // over first; false when the scan was aborted meanwhile.
  bool pauseWhenAsked();
  bool aborted() const { return job_.control.abortAll.load(std::memory_order_relaxed); }
  std::uint32_t largestSectors() const {
    return static_cast<std::uint32_t>(largestRun_ * sectorsPerCluster_ + job_.inspector.extraSectors());
  }

  DeepScanJob& job_;
  const MountedVolume& volume_;
  std::uint32_t sectorsPerCluster_;
  std::uint32_t bytesPerSector_;
  std::uint64_t largestRun_;
  std::uint64_t lastCluster_;
  // The last cluster of what is walked now: the volume's, or in reverse the
  // window's.
  std::uint64_t walkLast_;
  DeepScanPosition position_;
  // What the carver had listed when last counted: the exploration's RAW
  // count goes on from what it held (a resumed session's count included).
  std::uint64_t itemsCounted_;
  std::uint64_t total_ = 0;
  std::uint64_t reachShownAt_ = 0;
};

bool DeepScanWalk::beginAtSector(std::uint64_t sector) {
  // Sums with a cluster base in front of sector 0 come out right modulo 2^64.
  const bool beforeClusters = !clusterBaseBelowZero(volume_) && sector < volume_.clusterBase;
  const std::uint64_t fromBase = beforeClusters ? 0 : sector - volume_.clusterBase;
  const std::uint64_t cluster = std::min(fromBase / sectorsPerCluster_, lastCluster_ + 1);
  std::uint64_t free = 0;
  for (std::uint64_t before = 0; before < cluster; ++before) {
    if ((before + 1) % abortCheckClusters == 0 && aborted()) return false;
    if (job_.inspector.isFree(before)) ++free;
  }
  position_ = {.freeClustersDone = free, .currentCluster = cluster, .clustersPassed = cluster,
               .nextSector = sectorOfCluster(cluster), .reverse = std::nullopt};
  return true;
}

std::uint64_t DeepScanWalk::clusterFrom(std::uint64_t sector) const {
  if (!clusterBaseBelowZero(volume_) && sector <= volume_.clusterBase) return 0;
  const std::uint64_t fromBase = sector - volume_.clusterBase;
  const std::uint64_t cluster = fromBase / sectorsPerCluster_ + (fromBase % sectorsPerCluster_ != 0 ? 1 : 0);
  return std::min(cluster, lastCluster_ + 1);
}

void DeepScanWalk::beginBackwards(const ReverseScanStart& start) {
  // The cluster holding the start sector is the first walked: past the
  // volume, its last one; in front of the clusters, none.
  // Sums with a cluster base in front of sector 0 come out right modulo 2^64.
  std::uint64_t top = lastCluster_ + 1;
  if (start.fromSector < sectorOfCluster(top)) {
    const bool beforeClusters = !clusterBaseBelowZero(volume_) && start.fromSector < volume_.clusterBase;
    top = beforeClusters ? 0 : (start.fromSector - volume_.clusterBase) / sectorsPerCluster_ + 1;
  }
  const std::uint64_t window = windowClusters(start.windowBytes);
  const std::uint64_t first = top - std::min(top, window);
  const ReverseScanPosition reverse{
      .windowFirst = sectorOfCluster(first),
      .windowEnd = sectorOfCluster(top),
      .windowBytes = window * volume_.bytesPerCluster,
      .bytesScanned = 0,
      .windowsDone = 0,
      .windowCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(ceilDiv(top, window),
                                                                        std::numeric_limits<std::uint32_t>::max()))};
  position_ = {.currentCluster = first, .nextSector = sectorOfCluster(first), .reverse = reverse};
}

std::optional<ClusterRun> DeepScanWalk::plan(std::uint64_t from) const {
  const FreeSpaceInspector& inspector = job_.inspector;
  std::uint64_t cluster = from;
  for (std::uint64_t looked = 0; cluster <= walkLast_ && !inspector.isFree(cluster); ++cluster) {
    if (++looked % abortCheckClusters == 0 && aborted()) return std::nullopt;
  }
  if (cluster > walkLast_) return std::nullopt;
  ClusterRun run{cluster, 1};
  while (run.clusterCount < largestRun_ && cluster + run.clusterCount <= walkLast_ &&
         inspector.isFree(cluster + run.clusterCount))
    ++run.clusterCount;
  return run;
}

std::optional<ClusterRun> DeepScanWalk::readBehind(RunReader& reader, const std::optional<ClusterRun>& run,
                                                   std::uint64_t total) const {
  if (!run || reachedTotal(position_.freeClustersDone + run->clusterCount, total)) return std::nullopt;
  std::optional<ClusterRun> behind = plan(run->firstCluster + run->clusterCount);
  startReading(reader, behind);
  return behind;
}

void DeepScanWalk::skipCoveredClusters(std::uint64_t sectorsBeyondRun) {
  const std::uint64_t clusters = ceilDiv(sectorsBeyondRun, sectorsPerCluster_);
  for (std::uint64_t i = 0; i < clusters && position_.currentCluster <= walkLast_; ++i) {
    if ((i + 1) % abortCheckClusters == 0 && aborted()) return;
    if (job_.inspector.isFree(position_.currentCluster)) ++position_.freeClustersDone;
    ++position_.currentCluster;
    ++position_.clustersPassed;
  }
}

void DeepScanWalk::countCarvedItems() {
  const std::uint64_t listed = job_.carver.itemsListed();
  job_.control.rawCount.fetch_add(listed - itemsCounted_, std::memory_order_relaxed);
  itemsCounted_ = listed;
}

DeepScanProgress DeepScanWalk::progress(std::uint64_t total) const {
  const ScanControl& control = job_.control;
  DeepScanProgress progress;
  progress.percent = position_.reverse ? scanPercent(position_.reverse->windowsDone, position_.reverse->windowCount)
                                       : scanPercent(position_.freeClustersDone, total);
  progress.bytesPassed = position_.clustersPassed * volume_.bytesPerCluster;
  progress.lostCount = control.lostCount.load(std::memory_order_relaxed);
  progress.rawCount = control.rawCount.load(std::memory_order_relaxed);
  return progress;
}

void DeepScanWalk::report(std::uint64_t total) {
  position_.nextSector = sectorOfCluster(position_.currentCluster);
  if (position_.reverse) position_.reverse->bytesScanned = position_.clustersPassed * volume_.bytesPerCluster;
  job_.control.clustersPassed.store(position_.clustersPassed, std::memory_order_relaxed);
  job_.events.progress(progress(total));
  job_.events.positionReached(position_);
}

bool DeepScanWalk::pauseWhenAsked() {
  ScanControl& control = job_.control;
  if (!control.pauseRequested.load()) return true;
  job_.inspector.beforePause();
  job_.events.paused();
  if (!control.waitWhilePaused()) return false;
  job_.events.resumed();
  return true;
}

void DeepScanWalk::beforeRead(std::uint64_t offset) {
  // An abort in the pause ends the analysis through the reader's stop flag.
  if (!pauseWhenAsked()) return;
  const std::uint64_t now = platform::monotonicMilliseconds();
  if (now - reachShownAt_ < reachIntervalMilliseconds) return;
  reachShownAt_ = now;
  // The position stays at the run's start until the carver returns; the
  // clusters read past it count as passed meanwhile, and in a forward scan
  // towards the percentage too, so that both figures of the title move.
  const std::uint64_t runStart = sectorOfCluster(position_.currentCluster) * bytesPerSector_;
  DeepScanProgress shown = progress(total_);
  if (offset > runStart) {
    const std::uint64_t clustersRead = (offset - runStart) / volume_.bytesPerCluster;
    shown.bytesPassed += clustersRead * volume_.bytesPerCluster;
    if (!position_.reverse) shown.percent = scanPercent(position_.freeClustersDone + clustersRead, total_);
  }
  job_.events.progress(shown);
}

StretchEnd DeepScanWalk::walkStretch(RunReader& reader, std::uint64_t total) {
  FreeSpaceInspector& inspector = job_.inspector;
  // Two runs are read ahead of the parse: the next one, and the one behind
  // it as soon as the buffer of the run parsed before is free again, so
  // that the reader never waits for a parse to end to go on.
  std::optional<ClusterRun> next = plan(position_.currentCluster);
  startReading(reader, next);
  std::optional<ClusterRun> behindNext = readBehind(reader, next, total);

  while (next && !reachedTotal(position_.freeClustersDone, total)) {
    if (aborted()) return StretchEnd::aborted;
    const ClusterRun current = *next;
    const SectorRun read = reader.take();
    // The next run was planned as if nothing were carved past this one's end.
    next = behindNext;

    const std::uint64_t firstSector = sectorOfCluster(current.firstCluster);
    const std::uint64_t clusterSectors = current.clusterCount * sectorsPerCluster_;
    std::uint64_t consumed = 0;
    if (job_.skipsRun && job_.skipsRun()) {
      // Held keys race through the runs; a moment each keeps it a race a
      // hand can stop.
      platform::sleepMilliseconds(1);
    } else {
      inspector.inspectRun({current.firstCluster, current.clusterCount, firstSector, read.bytes});
      if (aborted()) return StretchEnd::aborted;
      consumed = job_.carver.scanBuffer(firstSector,
                                        read.bytes.first(static_cast<std::size_t>(clusterSectors * bytesPerSector_)));
      countCarvedItems();
    }
    position_.currentCluster = current.firstCluster + current.clusterCount;
    position_.freeClustersDone += current.clusterCount;
    position_.clustersPassed += current.clusterCount;
    if (consumed > clusterSectors) {
      skipCoveredClusters(consumed - clusterSectors);
      if (next && next->firstCluster < position_.currentCluster) {
        // The run read ahead lies inside the carved file: read from behind
        // it instead.
        reader.dropStarted();
        next = plan(position_.currentCluster);
        startReading(reader, next);
      }
    }
    // This run's bytes are parsed: its buffer takes the run behind the next.
    behindNext = readBehind(reader, next, total);
    report(total);
    if (read.readResult == ReadOutcome::deviceGone) return StretchEnd::deviceGone;
    if (!pauseWhenAsked()) return StretchEnd::aborted;
  }
  return aborted() ? StretchEnd::aborted : StretchEnd::walked;
}

struct EndsReadWatch {
  RawBufferScanner& carver;
  ~EndsReadWatch() { carver.watchReads(nullptr); }
};

DeepScanEnd DeepScanWalk::run(std::uint64_t total) {
  total_ = total;
  job_.carver.watchReads(this);
  const EndsReadWatch endsWatch{job_.carver};
  RunReader reader(*volume_.source, bytesPerSector_, largestSectors());
  if (walkStretch(reader, total) == StretchEnd::aborted) return DeepScanEnd::aborted;
  job_.inspector.finish();
  job_.carver.finishScan();
  countCarvedItems();
  return DeepScanEnd::finished;
}

DeepScanEnd DeepScanWalk::runBackwards() {
  job_.carver.watchReads(this);
  const EndsReadWatch endsWatch{job_.carver};
  RunReader reader(*volume_.source, bytesPerSector_, largestSectors());
  ReverseScanPosition& reverse = *position_.reverse;
  const std::uint64_t window = windowClusters(reverse.windowBytes);
  // A saved position is taken as far as it fits this volume: its window
  // ends on a cluster, the walk stands inside it.
  std::uint64_t first = clusterFrom(reverse.windowFirst);
  std::uint64_t end = std::max(first, clusterFrom(reverse.windowEnd));
  reverse.windowCount = std::max(reverse.windowCount, reverse.windowsDone);
  position_.currentCluster = std::clamp(position_.currentCluster, first, end);
  while (end != 0) {
    walkLast_ = end - 1;
    const StretchEnd stretch = walkStretch(reader, 0);
    if (stretch == StretchEnd::aborted) return DeepScanEnd::aborted;
    // What the window leaves open ends at its top: the windows above it
    // were carved already.
    job_.carver.finishScan();
    countCarvedItems();
    if (stretch == StretchEnd::deviceGone) break;
    reverse.windowsDone = reverse.windowsDone == std::numeric_limits<std::uint32_t>::max() ? reverse.windowsDone
                                                                                           : reverse.windowsDone + 1;
    reverse.windowCount = std::max(reverse.windowCount, reverse.windowsDone);
    end = first;
    first = end - std::min(end, window);
    reverse.windowFirst = sectorOfCluster(first);
    reverse.windowEnd = sectorOfCluster(end);
    position_.currentCluster = first;
    report(0);
    if (!pauseWhenAsked()) return DeepScanEnd::aborted;
  }
  if (aborted()) return DeepScanEnd::aborted;
  job_.inspector.finish();
  countCarvedItems();
  return DeepScanEnd::finished;
}

}  // namespace

DeepScanEnd runDeepScan(DeepScanJob& job) {
  ScanControl& control = job.control;
  control.scanStarted();
  struct EndsScan {
    ScanControl& control;
    ~EndsScan() { control.scanEnded(); }
  } endsScan{control};

  const MountedVolume& volume = job.volume;
  if (volume.source == nullptr || volume.sectorsPerCluster == 0 || volume.bytesPerCluster < volume.sectorsPerCluster)
    return DeepScanEnd::nothingToScan;
  const std::uint64_t total = job.inspector.prepare(job.events);
  if (total == 0) return DeepScanEnd::nothingToScan;
  if (job.bootProbe != nullptr) probeSectorsForNtfsBoot(*job.bootProbe);
  DeepScanWalk walk(job);
  if (job.start.reverse) return walk.runBackwards();
  if (job.reverse) {
    walk.beginBackwards(*job.reverse);
    return walk.runBackwards();
  }
  if (job.startSector != 0 && !walk.beginAtSector(job.startSector)) return DeepScanEnd::aborted;
  return walk.run(total);
}

}  // namespace orvicel
