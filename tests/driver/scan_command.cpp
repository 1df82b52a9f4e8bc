#include "tests/driver/scan_command.h"

#include <atomic>
#include <memory>

#include "carving/engine/carving_scan.h"
#include "carving/engine/engine_buffer_scanner.h"
#include "carving/engine/volume_carve_source.h"
#include "scan/deep/deep_scan.h"
#include "scan/deep/exfat_free_space_inspector.h"
#include "scan/deep/fat_free_space_inspector.h"
#include "scan/deep/ntfs_free_space_inspector.h"
#include "tests/driver/silent_carve_events.h"

namespace orvicel::test {
namespace {

class SilentScanEvents final : public DeepScanEvents {
 public:
  void progress(const DeepScanProgress&) override {}
  void positionReached(const DeepScanPosition&) override {}
  void paused() override {}
  void resumed() override {}
};

std::unique_ptr<FreeSpaceInspector> inspectorFor(MountedVolume& volume, Exploration& exploration, EntryChecks& checks) {
  if (isFatChainKind(volume.fsKind)) return std::make_unique<FatFreeSpaceInspector>(volume, exploration, checks);
  if (volume.fsKind == FsKind::exfat) return std::make_unique<ExfatFreeSpaceInspector>(volume, exploration, checks);
  if (volume.fsKind == FsKind::ntfs) return std::make_unique<NtfsFreeSpaceInspector>(volume, exploration, nullptr);
  return nullptr;
}

}  // namespace

bool deepScanVolume(const ProgramWiring& wiring, MountedVolume& volume, Exploration& exploration, EntryChecks& checks) {
  const std::unique_ptr<FreeSpaceInspector> inspector = inspectorFor(volume, exploration, checks);
  if (!inspector) return false;
  VolumeCarveSource source(volume);
  VolumeClusterMarks marks(volume);
  SilentCarveEvents carveEvents;
  const std::atomic<bool> keepMeasuring{false};
  const auto text = wiring.makeTextDetection(exploration.control.abortAll, keepMeasuring);
  CarvingScan carving({.source = source,
                       .lists = exploration.lists,
                       .marks = marks,
                       .textDetector = *text,
                       .events = carveEvents});
  EngineBufferScanner carver(carving.engine());
  SilentScanEvents scanEvents;
  DeepScanJob job{volume, exploration.control, *inspector, carver, scanEvents, {}};
  return runDeepScan(job) == DeepScanEnd::finished;
}

}  // namespace orvicel::test
