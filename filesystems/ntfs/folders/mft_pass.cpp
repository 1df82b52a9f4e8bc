#include "filesystems/ntfs/folders/mft_pass.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <vector>

#include "core/activity_table.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/folders/mft_entry_append.h"
#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "filesystems/ntfs/mft_reader.h"
#include "filesystems/ntfs/record_parser.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

constexpr std::uint64_t perMille = 1000;

// The $MFT's runs that are read: up to the first sparse run or run at LCN
// 0, which no $MFT has and which ends the pass.
std::vector<RunExtent> readableMftExtents(const MountedVolume& volume) {
  std::vector<RunExtent> extents = runExtents(volume.mftRunList);
  const auto stop = std::find_if(extents.begin(), extents.end(), [](const RunExtent& e) { return e.sparse || e.lcn == 0; });
  extents.erase(stop, extents.end());
  return extents;
}

// The LCN of a cluster of the $MFT, for positions that only grow.
class ExtentCursor {
 public:
  explicit ExtentCursor(const std::vector<RunExtent>& extents) : extents_(extents) {}
  std::uint64_t lcnAt(std::uint64_t vcn) {
    while (at_ < extents_.size() && vcn >= extents_[at_].vcn + extents_[at_].length) ++at_;
    if (at_ == extents_.size()) return 0;
    return extents_[at_].lcn + (vcn - extents_[at_].vcn);
  }

 private:
  const std::vector<RunExtent>& extents_;
  std::size_t at_ = 0;
};

class StatusToEvents final : public RunReadStatus {
 public:
  explicit StatusToEvents(MftPassEvents& events) : events_(events) {}
  void readingSector(std::uint64_t sector) override { events_.readingSector(sector); }

 private:
  MftPassEvents& events_;
};

MftPassEnd stopRequested(const MftRecordResults& results) {
  if (results.abortRequested()) return MftPassEnd::aborted;
  if (results.exploreNowRequested()) return MftPassEnd::skipped;
  return MftPassEnd::completed;
}

// Reads `count` clusters of the $MFT from `first` on. After a failed read
// the rest goes cluster by cluster, so that one bad sector costs its own
// cluster (zero-filled: its records are no FILE records), never the chunk
// or stale bytes of the one before; Skip and Abort are heeded between those
// slow reads. deviceGone when the user ended a wait for the device.
MftPassEnd readChunk(const MountedVolume& volume, const MftRecordResults& results, std::uint64_t first,
                     std::uint64_t count, std::span<std::uint8_t> buffer, RunReadStatus& status) {
  const RunReadResult whole = readRunClusters(volume, volume.mftRunList, first, buffer, count, &status);
  if (whole.result == ReadOutcome::deviceGone) return MftPassEnd::deviceGone;
  const std::size_t clusterBytes = volume.bytesPerCluster;
  for (std::uint64_t done = whole.clustersRead; done < count; ++done) {
    if (const MftPassEnd stop = stopRequested(results); stop != MftPassEnd::completed) return stop;
    const auto cluster = buffer.subspan(static_cast<std::size_t>(done) * clusterBytes, clusterBytes);
    const RunReadResult one = readRunClusters(volume, volume.mftRunList, first + done, cluster, 1, &status);
    if (one.result == ReadOutcome::deviceGone) return MftPassEnd::deviceGone;
    if (one.clustersRead != 1) std::fill(cluster.begin(), cluster.end(), std::uint8_t{0});
  }
  return MftPassEnd::completed;
}

// Clusters read at once: whole records, at least one.
std::uint64_t chunkClusters(const MountedVolume& volume, std::size_t chunkBytes) {
  const std::uint64_t clusters = std::max<std::uint64_t>(chunkBytes / volume.bytesPerCluster, 1);
  if (volume.mftRecordBytes <= volume.bytesPerCluster) return clusters;
  const std::uint64_t perRecord = volume.mftRecordBytes / volume.bytesPerCluster;
  return std::max<std::uint64_t>(clusters / perRecord, 1) * perRecord;
}

bool usableGeometry(const MountedVolume& volume) {
  const std::uint32_t cluster = volume.bytesPerCluster;
  const std::uint32_t record = volume.mftRecordBytes;
  if (cluster == 0 || record == 0 || volume.sectorsPerCluster == 0 || cluster % volume.sectorsPerCluster != 0) return false;
  return record <= cluster ? cluster % record == 0 : record % cluster == 0;
}

class MftPass {
 public:
  MftPass(const MountedVolume& volume, const MftRecordResults& results, MftPassEvents& events)
      : volume_(volume),
        results_(results),
        lists_(results.lists()),
        events_(events),
        parser_(volume, &lists_.mftExtensionRecordList), status_(events) {}

  MftPassEnd run(const MftPassOptions& options) {
    const std::vector<RunExtent> extents = readableMftExtents(volume_);
    if (!usableGeometry(volume_) || extents.empty()) return MftPassEnd::noMft;
    std::uint64_t total = 0;
    for (const RunExtent& e : extents) total += e.length;
    const std::uint64_t clusters = chunkClusters(volume_, options.chunkBytes);
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(clusters * volume_.bytesPerCluster));
    ExtentCursor cursor(extents);
    for (std::uint64_t first = 0; first < total; first += clusters) {
      if (const MftPassEnd stop = stopRequested(results_); stop != MftPassEnd::completed) return stop;
      const std::uint64_t count = std::min(clusters, total - first);
      if (const MftPassEnd read = readChunk(volume_, results_, first, count, chunk, status_);
          read != MftPassEnd::completed) {
        return read;
      }
      const MftPassEnd end = parseChunk(std::span<const std::uint8_t>(chunk).first(static_cast<std::size_t>(count * volume_.bytesPerCluster)), first, cursor);
      if (end != MftPassEnd::completed) return end;
      events_.progress(static_cast<unsigned>((first + count) * perMille / total));
    }
    return MftPassEnd::completed;
  }

 private:
  MftPassEnd parseChunk(std::span<const std::uint8_t> bytes, std::uint64_t firstCluster, ExtentCursor& cursor) {
    const std::uint32_t recordBytes = volume_.mftRecordBytes;
    const std::uint32_t clusterBytes = volume_.bytesPerCluster;
    const std::uint32_t sectorBytes = clusterBytes / volume_.sectorsPerCluster;
    batch_.clear();
    MftPassEnd end = MftPassEnd::completed;
    for (std::size_t at = 0; bytes.size() - at >= recordBytes; at += recordBytes) {
      end = stopRequested(results_);
      if (end != MftPassEnd::completed) break;
      const std::uint64_t lcn = cursor.lcnAt(firstCluster + at / clusterBytes);
      const auto clusterSector = clusterToSector(volume_, lcn);
      ScanEntry entry;
      if (!clusterSector ||
          parser_.parseMftRecord(bytes.subspan(at, recordBytes), entry, lcn, true, &lists_.lostNames) != 1) {
        continue;
      }
      entry.sector.set(*clusterSector + (at % clusterBytes) / sectorBytes);
      batch_.push_back(entry);
    }
    if (end == MftPassEnd::aborted) return end;
    if (!appendMftEntries(results_, batch_)) return MftPassEnd::listFull;
    // Indexed chunk by chunk, while the records just appended are still in
    // the cache: a pass over the whole list afterwards reads it all again.
    const std::lock_guard guard(lists_.entryListLock);
    results_.folders().caughtUp();
    return end;
  }

  const MountedVolume& volume_;
  // Held by value, so that the flags read for every record are one
  // reference away.
  const MftRecordResults results_;
  ResultLists& lists_;
  MftPassEvents& events_;
  MftRecordParser parser_;
  StatusToEvents status_;
  std::vector<ScanEntry> batch_;
};

}  // namespace

MftPassEnd readMftPass(const MountedVolume& volume, const MftRecordResults& results, MftPassEvents& events,
                       const MftPassOptions& options) {
  const ActivityScope activity{ActivityId::readMftThread};
  MftPass pass(volume, results, events);
  const MftPassEnd end = pass.run(options);
  if (end != MftPassEnd::aborted) {
    const std::lock_guard guard(results.lists().entryListLock);
    results.folders().caughtUp();
  }
  events.passEnded(end);
  return end;
}

}  // namespace orvicel
