#include "tests/driver/scan_command.h"

#include <atomic>
#include <memory>

#include "carving/engine/carving_scan.h"
#include "carving/engine/engine_buffer_scanner.h"
#include "carving/engine/raw_type_recount.h"
#include "carving/engine/volume_carve_source.h"
#include "scan/deep/deep_scan.h"
#include "scan/deep/exfat_free_space_inspector.h"
#include "scan/deep/fat_free_space_inspector.h"
#include "scan/deep/ntfs_free_space_inspector.h"
#include "tests/driver/volume_carving.h"

namespace orvicel::test {
namespace {

// Keeps the position a session would continue from, and stops the scan
// once it has passed the sector asked for.
class StoppingScanEvents final : public DeepScanEvents {
 public:
  StoppingScanEvents(ScanControl& control, std::optional<std::uint64_t> stopAfterSector)
      : control_(control), stopAfterSector_(stopAfterSector) {}
  void progress(const DeepScanProgress&) override {}
  void positionReached(const DeepScanPosition& position) override {
    last = position;
    if (stopAfterSector_ && position.nextSector > *stopAfterSector_ && !stopped) {
      stopped = true;
      control_.abortEverything();
    }
  }
  void paused() override {}
  void resumed() override {}

  DeepScanPosition last;
  bool stopped = false;

 private:
  ScanControl& control_;
  std::optional<std::uint64_t> stopAfterSector_;
};

std::unique_ptr<FreeSpaceInspector> inspectorFor(MountedVolume& volume, Exploration& exploration, EntryChecks& checks) {
  if (isFatChainKind(volume.fsKind)) return std::make_unique<FatFreeSpaceInspector>(volume, exploration, checks);
  if (volume.fsKind == FsKind::exfat) return std::make_unique<ExfatFreeSpaceInspector>(volume, exploration, checks);
  if (volume.fsKind == FsKind::ntfs) return std::make_unique<NtfsFreeSpaceInspector>(volume, exploration, nullptr);
  return nullptr;
}

}  // namespace

std::optional<DeepScanDone> deepScanVolume(const ProgramWiring& wiring, MountedVolume& volume, Exploration& exploration,
                                           EntryChecks& checks, const DeepScanRequest& request) {
  const std::unique_ptr<FreeSpaceInspector> inspector = inspectorFor(volume, exploration, checks);
  if (!inspector) return std::nullopt;
  VolumeCarving carving(wiring, volume, exploration);
  if (request.listsLoaded) {
    recountLoadedRawTypes(carving.scan.state(), exploration.lists.rawList, exploration.lists.rawNames);
  }
  EngineBufferScanner carver(carving.scan.engine());
  StoppingScanEvents scanEvents(exploration.control, request.stopAfterSector);
  scanEvents.last = request.start;
  DeepScanJob job{volume, exploration.control, *inspector, carver, scanEvents, request.start};
  const DeepScanEnd end = runDeepScan(job);
  if (scanEvents.stopped) {
    // Stopped to be saved: what the family holds back goes into the lists
    // as it would before a pause, and the exploration lives on.
    inspector->beforePause();
    exploration.control.abortAll = false;
  }
  return DeepScanDone{.finished = end == DeepScanEnd::finished, .position = scanEvents.last};
}

}  // namespace orvicel::test
