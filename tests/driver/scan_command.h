// The driver's deep scan: what the explorer's "scan free region" does over
// the mounted volume. The family of its file system looks in every run of
// free clusters for lost folders, stray entries and MFT records; the
// carving engine finds files by their content in the same runs.
// Everything lands in the exploration's lists, which the driver then
// recovers like the rest of the volume. A scan may be stopped once it has
// passed a sector (to be saved as a session) and continued from a position
// (a loaded session).
#pragma once

#include <cstdint>
#include <optional>

#include "app/startup/program_wiring.h"
#include "disk/mounted_volume.h"
#include "filesystems/listing/entry_checks.h"
#include "scan/deep/deep_scan.h"
#include "scan/exploration.h"

namespace orvicel::test {

struct DeepScanRequest {
  DeepScanPosition start;  // zeros: from the first cluster
  // Stop once the walk has passed this sector (backwards: once the windows
  // above it are walked): what it found so far stays in the lists (a
  // pending carved hit is dropped, as a stopped scan drops it).
  std::optional<std::uint64_t> stopAfterSector;
  // A new scan that walks backwards.
  std::optional<ReverseScanStart> reverse;
  // The lists came from a session: the carving counters count their items
  // first, so new items are numbered after them.
  bool listsLoaded = false;
};

struct DeepScanDone {
  bool finished = false;
  DeepScanPosition position;  // where a continued scan goes on
};

// None when the volume's file system has no deep scan here.
std::optional<DeepScanDone> deepScanVolume(const ProgramWiring& wiring, MountedVolume& volume, Exploration& exploration,
                                           EntryChecks& checks, const DeepScanRequest& request);

}  // namespace orvicel::test
