#include "filesystems/ntfs/ntfs_free_space_inspector.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "disk/cluster_chain.h"
#include "filesystems/free_space/free_space_map.h"
#include "filesystems/ntfs/mft_record.h"
#include "filesystems/store/dyn_list.h"

namespace orvicel {
namespace {

constexpr std::uint64_t runBytes = 1024 * 1024;

}  // namespace

NtfsFreeSpaceInspector::NtfsFreeSpaceInspector(MountedVolume& volume, ScanResults results,
                                               std::unique_ptr<GatheredFinds> gathered)
    : volume_(volume),
      results_(results),
      gathered_(std::move(gathered)),
      parser_(volume, &results.lists().mftExtensionRecordList) {}

std::uint64_t NtfsFreeSpaceInspector::prepare(FreeSpaceMappingProgress& progress) {
  if (currentDriveSettings(volume_).damaged != 0 || volume_.allocationBitmap.data() == nullptr)
    return volume_.lastCluster;
  // A map restored from a session keeps its marks; only a missing one is
  // made. Without it every cluster would pass for unmarked and the scan
  // would walk the volume for nothing: it ends instead, the failed
  // allocation having been reported.
  if (volume_.allocationMap.byteSize() == 0 && volume_.allocationMapBytes != 0 &&
      volume_.allocationMap.allocate(volume_.allocationMapBytes) == 0)
    return 0;
  const std::uint64_t free = mapFreeSpace(volume_, volume_.allocationMap, results_.stopFlag(), progress);
  volume_.freeClusterCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(free, std::numeric_limits<std::uint32_t>::max()));
  return free;
}

bool NtfsFreeSpaceInspector::isFree(std::uint64_t cluster) const { return isClusterFree(volume_, cluster); }

std::uint64_t NtfsFreeSpaceInspector::largestRun() const {
  return volume_.bytesPerCluster == 0 ? 1 : std::max<std::uint64_t>(1, runBytes / volume_.bytesPerCluster);
}

std::uint32_t NtfsFreeSpaceInspector::extraSectors() const {
  if (volume_.sectorsPerCluster == 0 || volume_.bytesPerCluster >= volume_.mftRecordBytes) return 0;
  const std::uint32_t sectorBytes = volume_.bytesPerCluster / volume_.sectorsPerCluster;
  return sectorBytes == 0 ? 0 : volume_.mftRecordBytes / sectorBytes - 1;
}

void NtfsFreeSpaceInspector::inspectRun(const FreeRun& run) {
  const std::size_t recordBytes = volume_.mftRecordBytes;
  const std::size_t sectorBytes = volume_.bytesPerCluster / volume_.sectorsPerCluster;
  if (recordBytes == 0 || run.bytes.size() < recordBytes) return;
  // Finds of earlier runs go into the listing once a run begins with
  // something else: the records of one stretch of an old MFT stay together.
  if (!hasFileSignature(run.bytes.first(recordBytes))) gathered_->mergeGathered();

  ResultLists& lists = results_.lists();
  const std::atomic<bool>& stop = results_.stopFlag();
  const std::lock_guard walking(lists.resultsWalkLock);
  const std::lock_guard appending(lists.entryListLock);
  // Records begin in the run's own clusters; the sectors read behind them
  // only complete a record, and the next run begins its own.
  const std::uint64_t ownBytes = run.clusterCount * volume_.bytesPerCluster;
  std::uint64_t sector = run.firstSector;
  for (std::size_t at = 0; at < ownBytes && run.bytes.size() - at >= recordBytes; at += sectorBytes, ++sector) {
    const auto record = run.bytes.subspan(at, recordBytes);
    if (!hasFileSignature(record)) continue;
    if (stop.load(std::memory_order_relaxed)) return;
    ScanEntry entry;
    if (parser_.parseMftRecord(record, entry, sectorToCluster(volume_, sector), true, &lists.lostNames) != 1) continue;
    entry.sector.set(sector);
    if (dynListAppendBytes(lists.mftFreeSpaceList, &entry, sizeof entry) != nullptr) gathered_->gathered();
  }
}

void NtfsFreeSpaceInspector::finish() { gathered_->mergeGathered(); }

// A session keeps no MftFreeSpaceList: finds still waiting there would be
// missed by a scan continued from the saved position.
void NtfsFreeSpaceInspector::beforePause() { gathered_->mergeGathered(); }

}  // namespace orvicel
