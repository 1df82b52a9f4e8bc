#include "filesystems/ntfs/ntfs_tables.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/activity_table.h"
#include "core/ceil_div.h"
#include "disk/disk_events.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/mft_placement.h"
#include "filesystems/ntfs/mft_reader.h"
#include "filesystems/ntfs/system_records.h"

namespace orvicel {
namespace {


bool findSystemRecord(const MountedVolume& volume, std::u16string_view name, std::vector<std::uint8_t>& record) {
  record.assign(volume.mftRecordBytes, 0);
  return findMftNameAtMft(volume, name, record) || findMftNameAtMirror(volume, name, record);
}

// Whether every run with clusters on disk lies inside the volume: a run
// past its end would have the MFT pass read (and retry) clusters without end.
bool runsInsideVolume(const MountedVolume& volume, std::span<const std::uint8_t> runList) {
  std::size_t cursor = 0;
  DataRun run;
  bool any = false;
  while (decodeDataRun(runList, cursor, run) == RunDecode::run) {
    if (run.sparse) continue;
    if (run.lcn == 0 || run.lcn > volume.lastCluster || run.length > volume.lastCluster - run.lcn + 1) return false;
    any = true;
  }
  return any;
}

// The run list of a record's unnamed non-resident $DATA, up to its 0
// header; empty when there is none the volume could hold (no run, or a run
// outside the volume).
std::vector<std::uint8_t> dataRunList(const MountedVolume& volume, std::span<const std::uint8_t> record) {
  const auto data = findAttribute(record, attributeData);
  if (!data || data->resident) return {};
  const RunListMeasure measure = measureDataRuns(data->runList);
  if (measure.bytes == 0) return {};
  if (!runsInsideVolume(volume, data->runList.first(measure.bytes))) return {};
  std::vector<std::uint8_t> runs(data->runList.begin(), data->runList.begin() + static_cast<std::ptrdiff_t>(measure.bytes));
  runs.push_back(0);
  return runs;
}

// $Bitmap's data: its clusters, but never more than the volume's clusters
// need (a damaged record may claim any size).
void loadBitmap(MountedVolume& volume, std::span<const std::uint8_t> record) {
  const auto data = findAttribute(record, attributeData);
  if (!data || data->resident || volume.bytesPerCluster == 0) return;
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  const std::uint64_t neededBytes = volume.lastCluster / 8 + 1;
  const std::uint64_t bytes = std::min(data->dataSize, neededBytes + clusterBytes);
  const std::uint64_t clusters = std::min(countDataRunClusters(data->runList), ceilDiv(bytes, clusterBytes));
  if (clusters == 0) return;
  if (clusters * clusterBytes > std::numeric_limits<std::size_t>::max()) {
    volume.source->diskEvents().allocationFailed(DiskAllocationFailure::volumeTables);
    return;
  }
  platform::PageMemory bitmap = platform::PageMemory::allocate(static_cast<std::size_t>(clusters * clusterBytes));
  if (bitmap.empty()) {
    volume.source->diskEvents().allocationFailed(DiskAllocationFailure::volumeTables);
    return;
  }
  const std::span<std::uint8_t> target(reinterpret_cast<std::uint8_t*>(bitmap.data()), bitmap.size());
  const RunReadResult read = readRunClusters(volume, data->runList, 0, target, clusters);
  if (read.clustersRead == 0) return;
  volume.allocationBitmap = std::move(bitmap);
  volume.allocationBitmapBytes = std::min(bytes, read.clustersRead * clusterBytes);
}

// The volume's source as the MFT search reads it: sectors relative to the
// partition base the mount stands on.
class MountedSectors : public DiskSectors {
 public:
  explicit MountedSectors(const MountedVolume& volume) : volume_(volume) {}
  std::uint32_t sectorBytes() const override { return volume_.source->sourceBytesPerSector(); }
  std::uint64_t sectorCount() const override { return noSector; }
  bool read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) override {
    return volume_.source->readSectors(first, std::as_writable_bytes(out), count) == ReadOutcome::read;
  }

 private:
  const MountedVolume& volume_;
};

}  // namespace

int loadNtfsTables(MountedVolume& volume, bool withBitmap) {
  const ActivityScope activity{ActivityId::loadNtfsTables};
  volume.mftRunList.clear();
  volume.mftRecordSource = MftRecordSource::none;
  if (volume.mftRecordBytes == 0) return 0;
  std::vector<std::uint8_t> record(volume.mftRecordBytes, 0);
  // The MFT's own copy of its record may be there and still be of no use
  // (its $DATA damaged): the mirror's copy is asked then.
  if (findMftNameAtMft(volume, u"$MFT", record)) {
    volume.mftRunList = dataRunList(volume, record);
    volume.mftRecordSource = MftRecordSource::mft;
  }
  if (volume.mftRunList.empty() && findMftNameAtMirror(volume, u"$MFT", record)) {
    volume.mftRunList = dataRunList(volume, record);
    volume.mftRecordSource = MftRecordSource::mirror;
  }
  if (volume.mftRunList.empty()) {
    volume.mftRecordSource = MftRecordSource::none;
    return 0;
  }
  if (withBitmap && findSystemRecord(volume, u"$Bitmap", record)) loadBitmap(volume, record);
  return 1;
}

int probeNtfsByMft(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint, std::uint64_t lastSector,
                   std::span<std::uint8_t> bootOut) {
  const ActivityScope activity{ActivityId::probeNtfsByMft};
  MountedSectors sectors(volume);
  return rebuildNtfsBootAtStart(sectors, bootSector, sizeHint, lastSector, bootOut) ? 1 : 0;
}

}  // namespace orvicel
