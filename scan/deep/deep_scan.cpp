#include "scan/deep/deep_scan.h"

#include <algorithm>
#include <optional>

#include "core/ceil_div.h"
#include "platform/clock.h"
#include "scan/deep/run_reader.h"
#include "scan/deep/scan_percent.h"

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
        position_(job.start),
        itemsCounted_(job.carver.itemsListed()) {}

  // Moves a new scan to the cluster holding `sector`; false when it was
  // aborted while counting the free clusters before it.
  bool beginAtSector(std::uint64_t sector);
  DeepScanEnd run(std::uint64_t total);

  // While the carver sizes a file that runs far past the run: the user's
  // pause parks the scan here, and the title shows how far it has read.
  void beforeRead(std::uint64_t offset) override;

 private:
  std::optional<ClusterRun> plan(std::uint64_t from) const;
  std::uint64_t sectorOfCluster(std::uint64_t cluster) const { return volume_.clusterBase + cluster * sectorsPerCluster_; }
  std::uint32_t runSectors(const ClusterRun& run) const {
    return static_cast<std::uint32_t>(run.clusterCount * sectorsPerCluster_) + job_.inspector.extraSectors();
  }
  void startReading(RunReader& reader, const std::optional<ClusterRun>& run) const {
    if (run) reader.start(sectorOfCluster(run->firstCluster), runSectors(*run));
  }
  // Plans the run behind `run` and starts reading it, unless the walk ends
  // with `run`.
  std::optional<ClusterRun> readBehind(RunReader& reader, const std::optional<ClusterRun>& run, std::uint64_t total) const;
  // Skips the clusters a carved file covers past the run, unread.
  void skipCoveredClusters(std::uint64_t sectorsBeyondRun);
  void countCarvedItems();
  DeepScanProgress progress(std::uint64_t total) const;
  void report(std::uint64_t total);
  // Parks while the user's pause lasts, what the family holds back handed
  // over first; false when the scan was aborted meanwhile.
  bool pauseWhenAsked();
  bool aborted() const { return job_.control.abortAll.load(std::memory_order_relaxed); }

  DeepScanJob& job_;
  const MountedVolume& volume_;
  std::uint32_t sectorsPerCluster_;
  std::uint32_t bytesPerSector_;
  std::uint64_t largestRun_;
  std::uint64_t lastCluster_;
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
               .nextSector = sectorOfCluster(cluster)};
  return true;
}

std::optional<ClusterRun> DeepScanWalk::plan(std::uint64_t from) const {
  const FreeSpaceInspector& inspector = job_.inspector;
  std::uint64_t cluster = from;
  for (std::uint64_t looked = 0; cluster <= lastCluster_ && !inspector.isFree(cluster); ++cluster) {
    if (++looked % abortCheckClusters == 0 && aborted()) return std::nullopt;
  }
  if (cluster > lastCluster_) return std::nullopt;
  ClusterRun run{cluster, 1};
  while (run.clusterCount < largestRun_ && cluster + run.clusterCount <= lastCluster_ &&
         inspector.isFree(cluster + run.clusterCount))
    ++run.clusterCount;
  return run;
}

std::optional<ClusterRun> DeepScanWalk::readBehind(RunReader& reader, const std::optional<ClusterRun>& run,
                                                   std::uint64_t total) const {
  if (!run || (job_.inspector.stopsAtTotal() && position_.freeClustersDone + run->clusterCount >= total)) return std::nullopt;
  std::optional<ClusterRun> behind = plan(run->firstCluster + run->clusterCount);
  startReading(reader, behind);
  return behind;
}

void DeepScanWalk::skipCoveredClusters(std::uint64_t sectorsBeyondRun) {
  const std::uint64_t clusters = ceilDiv(sectorsBeyondRun, sectorsPerCluster_);
  for (std::uint64_t i = 0; i < clusters && position_.currentCluster <= lastCluster_; ++i) {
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
  progress.percent = scanPercent(position_.freeClustersDone, total);
  progress.bytesPassed = position_.clustersPassed * volume_.bytesPerCluster;
  progress.lostCount = control.lostCount.load(std::memory_order_relaxed);
  progress.rawCount = control.rawCount.load(std::memory_order_relaxed);
  return progress;
}

void DeepScanWalk::report(std::uint64_t total) {
  position_.nextSector = sectorOfCluster(position_.currentCluster);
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
  // bytes read past it count as passed meanwhile.
  const std::uint64_t runStart = sectorOfCluster(position_.currentCluster) * bytesPerSector_;
  DeepScanProgress shown = progress(total_);
  if (offset > runStart) shown.bytesPassed += (offset - runStart) / volume_.bytesPerCluster * volume_.bytesPerCluster;
  job_.events.progress(shown);
}

DeepScanEnd DeepScanWalk::run(std::uint64_t total) {
  FreeSpaceInspector& inspector = job_.inspector;
  total_ = total;
  job_.carver.watchReads(this);
  struct EndsWatch {
    RawBufferScanner& carver;
    ~EndsWatch() { carver.watchReads(nullptr); }
  } endsWatch{job_.carver};
  const std::uint64_t largestSectors = largestRun_ * sectorsPerCluster_ + inspector.extraSectors();
  RunReader reader(*volume_.source, bytesPerSector_, static_cast<std::uint32_t>(largestSectors));
  // Two runs are read ahead of the parse: the next one, and the one behind
  // it as soon as the buffer of the run parsed before is free again, so
  // that the reader never waits for a parse to end to go on.
  std::optional<ClusterRun> next = plan(position_.currentCluster);
  startReading(reader, next);
  std::optional<ClusterRun> behindNext = readBehind(reader, next, total);

  while (next && !(inspector.stopsAtTotal() && position_.freeClustersDone >= total)) {
    if (aborted()) return DeepScanEnd::aborted;
    const ClusterRun current = *next;
    const SectorRun read = reader.take();
    // The next run was planned as if nothing were carved past this one's end.
    next = behindNext;

    const std::uint64_t firstSector = sectorOfCluster(current.firstCluster);
    inspector.inspectRun({current.firstCluster, current.clusterCount, firstSector, read.bytes});
    if (aborted()) return DeepScanEnd::aborted;
    const std::uint64_t clusterSectors = current.clusterCount * sectorsPerCluster_;
    const std::uint64_t consumed =
        job_.carver.scanBuffer(firstSector, read.bytes.first(static_cast<std::size_t>(clusterSectors * bytesPerSector_)));
    countCarvedItems();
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
    if (read.readResult == ReadOutcome::deviceGone) break;
    if (!pauseWhenAsked()) return DeepScanEnd::aborted;
  }
  if (aborted()) return DeepScanEnd::aborted;
  inspector.finish();
  job_.carver.finishScan();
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
  if (job.startSector != 0 && !walk.beginAtSector(job.startSector)) return DeepScanEnd::aborted;
  return walk.run(total);
}

}  // namespace orvicel
