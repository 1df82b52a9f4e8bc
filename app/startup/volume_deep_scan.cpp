/*
 * Runs one deep scan over a mounted volume. It takes the file system's free-space inspector and
 * builds the carving engine, numbered forward or backward. When partitions are reported, it also
 * reads the sectors before the partition for an NTFS boot probe. It then hands all of these to
 * runDeepScan. newReverseScan decides only whether a fresh scan starts backwards, while
 * scansBackwards also counts a resumed reverse position, so the numbering always follows the
 * walking direction.
 */
#include "app/startup/volume_deep_scan.h"

#include <vector>

#include "app/startup/engine_buffer_scanner.h"
#include "carving/engine/raw_type_recount.h"
#include "disk/sector_buffers.h"
#include "filesystems/file_system/file_system.h"
#include "scan/deep/free_space_inspectors.h"

namespace orvicel {

namespace {

// A session's scan goes on as it was saved, whatever the settings say now.
std::optional<ReverseScanStart> newReverseScan(const VolumeDeepScanJob& job) {
  // Loaded lists mean a resumed session. Its saved start position alone sets the direction, so no
  // new reverse start is made even if the settings now ask for one.
  if (job.listsLoaded) return std::nullopt;
  if (job.reverse) return job.reverse;
  // With no explicit choice, a nonzero reverse mode in the drive settings starts a default reverse
  // scan.
  if (currentDriveSettings(job.volume).reverseMode != 0) return ReverseScanStart{};
  return std::nullopt;
}

}  // namespace

bool scansBackwards(const VolumeDeepScanJob& job) { return job.start.reverse.has_value() || newReverseScan(job); }

std::optional<DeepScanEnd> runVolumeDeepScan(const VolumeDeepScanJob& job) {
  const std::unique_ptr<FreeSpaceInspector> inspector =
      makeFreeSpaceInspector(fileSystemOf(job.volume), job.volume, job.exploration, job.checks, job.merges);
  // Returning nullopt keeps "no deep scan for this file system" apart from every DeepScanEnd.
  if (!inspector) return std::nullopt;
  // Items found backwards are numbered down from a billion, so that sorted
  // by number they keep the disk's order.
  VolumeCarving carving(job.wiring, job.volume, job.exploration, job.carveEvents,
                        scansBackwards(job) ? RawNumbering::reverse : RawNumbering::forward, job.partitions);
  if (job.listsLoaded) {
    recountLoadedRawTypes(carving.scan.state(), job.exploration.lists.rawList, job.exploration.lists.rawNames);
  }
  EngineBufferScanner carver(carving.scan.engine());
  std::vector<std::uint8_t> preceding;
  std::optional<NtfsBootProbe> probe;
  if (job.partitions != nullptr && job.volume.source != nullptr) {
    preceding.resize(bootProbeBufferBytes);
    DiskSource& source = *job.volume.source;
    // The probe sees the bytes read from just before the partition base. Without partitions or a
    // source, null is passed and no preceding boot sector is checked.
    probe.emplace(NtfsBootProbe{readPrecedingSectors(source, source.partitionBase(), preceding), *job.partitions});
  }
  DeepScanJob scan{job.volume, job.exploration.control, *inspector, carver,
                   job.events, job.start, probe ? &*probe : nullptr, job.startSector,
                   newReverseScan(job),   job.skipsRun};
  const DeepScanEnd end = runDeepScan(scan);
  if (end == DeepScanEnd::aborted && job.keepHeldFindsOnAbort) inspector->beforePause();
  return end;
}

}  // namespace orvicel
