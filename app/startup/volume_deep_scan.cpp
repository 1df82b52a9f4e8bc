#include "app/startup/volume_deep_scan.h"

#include "carving/engine/engine_buffer_scanner.h"
#include "carving/engine/raw_type_recount.h"
#include "scan/deep/exfat_free_space_inspector.h"
#include "scan/deep/fat_free_space_inspector.h"
#include "scan/deep/ntfs_free_space_inspector.h"

namespace orvicel {

std::unique_ptr<FreeSpaceInspector> freeSpaceInspectorFor(MountedVolume& volume, Exploration& exploration,
                                                          EntryChecks& checks) {
  if (isFatChainKind(volume.fsKind)) return std::make_unique<FatFreeSpaceInspector>(volume, exploration, checks);
  if (volume.fsKind == FsKind::exfat) return std::make_unique<ExfatFreeSpaceInspector>(volume, exploration, checks);
  if (volume.fsKind == FsKind::ntfs) return std::make_unique<NtfsFreeSpaceInspector>(volume, exploration, nullptr);
  return nullptr;
}

std::optional<DeepScanEnd> runVolumeDeepScan(const VolumeDeepScanJob& job) {
  const std::unique_ptr<FreeSpaceInspector> inspector = freeSpaceInspectorFor(job.volume, job.exploration, job.checks);
  if (!inspector) return std::nullopt;
  VolumeCarving carving(job.wiring, job.volume, job.exploration, job.carveEvents);
  if (job.listsLoaded) {
    recountLoadedRawTypes(carving.scan.state(), job.exploration.lists.rawList, job.exploration.lists.rawNames);
  }
  EngineBufferScanner carver(carving.scan.engine());
  DeepScanJob scan{job.volume, job.exploration.control, *inspector, carver, job.events, job.start, nullptr, job.startSector};
  const DeepScanEnd end = runDeepScan(scan);
  if (end == DeepScanEnd::aborted && job.keepHeldFindsOnAbort) inspector->beforePause();
  return end;
}

}  // namespace orvicel
