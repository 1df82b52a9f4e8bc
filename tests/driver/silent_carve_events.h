// What the driver's carving shows while it runs: nothing (its lines say
// what was found once it is done).
#pragma once

#include "carving/engine/raw_carve_events.h"

namespace orvicel::test {

class SilentCarveEvents final : public RawCarveEvents {
 public:
  void insertRawTypeItem(const RawFileType&, bool) override {}
  void showCarveProgress(std::uint64_t) override {}
};

}  // namespace orvicel::test
