/*
 * Runs a deep scan over a mounted volume for the driver with carving progress silenced, and can
 * cut the scan short once it has passed a given sector so the exploration can be saved as a
 * session. deepScanVolume seeds a StoppingScanEvents with the request's start position and hands
 * it to runVolumeDeepScan, which reports each position to it. Afterwards the events object tells
 * where the scan stood last and whether it was the one that stopped it. Such a stop goes through
 * the exploration's control, whose abort flag is then cleared again.
 */
#include "tests/driver/scan_command.h"

#include <atomic>
#include <memory>

#include "app/startup/volume_deep_scan.h"
#include "scan/deep/deep_scan.h"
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
  // The position is recorded before the stop test, so `last` holds the place to resume from even
  // on the call that stops the scan; once stopped, later positions never abort again.
  void positionReached(const DeepScanPosition& position) override {
    last = position;
    if (!stopAfterSector_ || stopped) return;
    // Forwards, the sector is passed when the next sector lies beyond it; backwards, when the
    // current window ends at or below it. With a stop at 1000, a forward walk stops at nextSector
    // 1001, a backward one at a window ending at 1000 or lower.
    const bool passed = position.reverse ? position.reverse->windowEnd <= *stopAfterSector_
                                         : position.nextSector > *stopAfterSector_;
    if (passed) {
      stopped = true;
      control_.abortEverything();
    }
  }
  void paused() override {}
  void resumed() override {}
  void mappingFreeSpace(std::uint32_t) override {}

  DeepScanPosition last;
  bool stopped = false;

 private:
  ScanControl& control_;
  std::optional<std::uint64_t> stopAfterSector_;
};

}  // namespace

std::optional<DeepScanDone> deepScanVolume(const ProgramWiring& wiring, MountedVolume& volume, Exploration& exploration,
                                           EntryChecks& checks, const DeepScanRequest& request) {
  SilentCarveEvents carveEvents;
  StoppingScanEvents scanEvents(exploration.control, request.stopAfterSector);
  // Seeded with the start, so a scan that reports no position still answers where it began.
  scanEvents.last = request.start;
  // Held finds are kept on abort only when a stop sector was asked for, since only then is the
  // abort a planned stop.
  const std::optional<DeepScanEnd> end = runVolumeDeepScan({.wiring = wiring,
                                                            .volume = volume,
                                                            .exploration = exploration,
                                                            .checks = checks,
                                                            .events = scanEvents,
                                                            .carveEvents = carveEvents,
                                                            .start = request.start,
                                                            .reverse = request.reverse,
                                                            .listsLoaded = request.listsLoaded,
                                                            .keepHeldFindsOnAbort = request.stopAfterSector.has_value()});
  if (!end) return std::nullopt;
  // Stopped to be saved: the exploration lives on.
  if (scanEvents.stopped) exploration.control.abortAll = false;
  // A stopped scan is not finished; its position is the last one reported, from which a loaded
  // session continues.
  return DeepScanDone{.finished = *end == DeepScanEnd::finished, .position = scanEvents.last};
}

}  // namespace orvicel::test
