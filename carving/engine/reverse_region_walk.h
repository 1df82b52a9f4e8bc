// A region carved from a start unit down to a lower bound, window by
// window, so that the files nearest the start are found first (the reverse
// RAW scan). Each window is carved forward as a region of its own: a file
// that starts in it is found however far above the window it ends (the
// analysers read on through the source), and what a walk leaves open (a
// pending hit, a camera RAW item waiting for its end) is closed at the
// window's end, since the window above was carved already.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "carving/engine/carving_engine.h"

namespace orvicel {

inline constexpr std::uint64_t reverseWindowBytes = 20 * 1024 * 1024;

struct UnitWindow {
  std::uint64_t first = 0;
  std::uint64_t end = 0;  // exclusive
};

// The windows of [lower, start) from the top: each of `windowUnits`, the
// last one down to `lower` (shorter where the range does not divide).
class ReverseWindows {
 public:
  ReverseWindows(std::uint64_t start, std::uint64_t lower, std::uint64_t windowUnits);

  // The number of windows; 0 for an empty range (never divided by).
  std::uint64_t count() const { return count_; }
  std::optional<UnitWindow> next();

 private:
  std::uint64_t position_;
  std::uint64_t lower_;
  std::uint64_t windowUnits_;
  std::uint64_t count_;
};

// The units of a 20 MiB window (at least one unit).
std::uint64_t reverseWindowUnits(std::uint32_t unitBytes);

// Called after each window with its number (1 for the first) and the
// window; false stops the walk there.
using WindowDone = std::function<bool(std::uint64_t number, const UnitWindow& window)>;

// Carves [lower, start) of `source` window by window from the top, reading
// into `buffer`. Returns the number of windows in which a read failed
// (each is carved up to its failed read, and the walk goes on below it).
std::uint64_t carveRegionBackwards(CarvingEngine& engine, CarveSource& source, std::span<std::uint8_t> buffer,
                                   ReverseWindows windows, const WindowDone& done);

}  // namespace orvicel
