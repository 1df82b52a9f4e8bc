// One process-wide seam: the interface a later layer installs, with a
// default that works on its own until it does.
#pragma once

#include <atomic>

namespace orvicel {

template <typename Seam>
class SeamSlot {
 public:
  // Null restores the default; returns the one replaced.
  Seam* install(Seam* seam) { return installed_.exchange(seam); }

  Seam& get() {
    Seam* seam = installed_.load();
    return seam != nullptr ? *seam : default_;
  }

 private:
  Seam default_;
  std::atomic<Seam*> installed_{nullptr};
};

// The one slot of each seam type.
template <typename Seam>
SeamSlot<Seam>& seamSlot() {
  static SeamSlot<Seam> slot;
  return slot;
}

}  // namespace orvicel
