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

  CarveProgress(RawCarveEvents& events, bool shown) : events_(events), shown_(shown) {}

  void report(std::uint64_t bytesDone) {
    if (!shown_) return;
    const std::uint64_t now = platform::monotonicMilliseconds();
    if (now - last_ < intervalMilliseconds) return;
    last_ = now;
    events_.showCarveProgress(bytesDone);
  }

 private:
  RawCarveEvents& events_;
  bool shown_;
  std::uint64_t last_ = platform::monotonicMilliseconds();
};

}  // namespace orvicel
