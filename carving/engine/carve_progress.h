// How often the engine tells the windows how far a scan has come: at most
// every 75 ms, and never in the reverse scan (whose window shows its own).
#pragma once

#include <cstdint>

#include "carving/engine/raw_carve_events.h"
#include "platform/clock.h"

namespace orvicel {

class CarveProgress {
 public:
  static constexpr std::uint64_t intervalMilliseconds = 75;
  static constexpr std::uint32_t clockStride = 256;

  CarveProgress(RawCarveEvents& events, bool shown) : events_(events), shown_(shown) {}

  // Cheap enough to call for every unit: the clock is read only every
  // clockStride calls.
  void report(std::uint64_t bytesDone) {
    if (!shown_ || ++calls_ % clockStride != 0) return;
    const std::uint64_t now = platform::monotonicMilliseconds();
    if (now - last_ < intervalMilliseconds) return;
    last_ = now;
    events_.showCarveProgress(bytesDone);
  }

 private:
  RawCarveEvents& events_;
  bool shown_;
  std::uint32_t calls_ = 0;
  std::uint64_t last_ = platform::monotonicMilliseconds();
};

}  // namespace orvicel
