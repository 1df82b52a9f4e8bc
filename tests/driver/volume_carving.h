// The carving the driver runs over a mounted volume into an exploration's
// lists: the engine with its source, its allocation-map marks, its text
// detection and events that show nothing (the driver's lines say what was
// found once it is done).
#pragma once

#include <atomic>
#include <memory>

#include "app/startup/program_wiring.h"
#include "carving/engine/carving_scan.h"
#include "carving/engine/raw_carve_events.h"
#include "carving/engine/volume_carve_source.h"
#include "scan/exploration.h"

namespace orvicel::test {

class SilentCarveEvents final : public RawCarveEvents {
 public:
  void insertRawTypeItem(const RawFileType&, bool) override {}
  void showCarveProgress(std::uint64_t) override {}
};

struct VolumeCarving {
  VolumeCarving(const ProgramWiring& wiring, MountedVolume& volume, Exploration& exploration)
      : source(volume),
        marks(volume),
        text(wiring.makeTextDetection(exploration.control.abortAll, keepMeasuring)),
        scan({.source = source,
              .lists = exploration.lists,
              .marks = marks,
              .textDetector = *text,
              .events = events,
              .stop = exploration.control.abortAll}) {}

  VolumeCarveSource source;
  VolumeClusterMarks marks;
  SilentCarveEvents events;
  const std::atomic<bool> keepMeasuring{false};
  std::unique_ptr<RawTextDetector> text;
  CarvingScan scan;
};

}  // namespace orvicel::test
