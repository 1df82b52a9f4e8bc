#include "app/startup/volume_deep_scan.h"

#include "carving/engine/engine_buffer_scanner.h"
#include "carving/engine/raw_type_recount.h"
#include "filesystems/readers/file_system_readers.h"
#include "scan/deep/free_space_inspectors.h"

namespace orvicel {

std::optional<DeepScanEnd> runVolumeDeepScan(const VolumeDeepScanJob& job) {
  const std::unique_ptr<FreeSpaceInspector> inspector =
      makeFreeSpaceInspector(fileSystemOf(job.volume), job.volume, job.exploration, job.checks);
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
