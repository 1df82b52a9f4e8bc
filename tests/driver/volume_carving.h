// The carving the driver runs over a mounted volume into an exploration's
// lists, with events that show nothing (the driver's lines say what was
// found once it is done).
#pragma once

#include "app/startup/volume_deep_scan.h"
#include "carving/engine/raw_carve_events.h"

namespace orvicel::test {

class SilentCarveEvents final : public RawCarveEvents {
 public:
  void insertRawTypeItem(const RawFileType&, bool) override {}
};

struct SilentVolumeCarving {
  SilentVolumeCarving(const ProgramWiring& wiring, MountedVolume& volume, Exploration& exploration)
      : carving(wiring, volume, exploration, events) {}

  SilentCarveEvents events;
  VolumeCarving carving;
};

}  // namespace orvicel::test
