/*
 * Splits [lower, start) into windows taken from the top down and carves each window forward with
 * carveRegion. Read failures are counted per window without stopping the walk; only the done
 * callback can stop it.
 */
#include "carving/engine/reverse_region_walk.h"

#include <algorithm>

#include "carving/engine/region_walk.h"

namespace orvicel {

ReverseWindows::ReverseWindows(std::uint64_t start, std::uint64_t lower, std::uint64_t windowUnits)
    : position_(start),
      lower_(std::min(lower, start)),
      windowUnits_(std::max<std::uint64_t>(windowUnits, 1)),
      count_((start - lower_) / windowUnits_ + ((start - lower_) % windowUnits_ != 0 ? 1 : 0)) {}

std::optional<UnitWindow> ReverseWindows::next() {
  if (position_ <= lower_) return std::nullopt;
  // A window never goes below lower_: with 100 units left and windows of 300, the last window is
  // [0,100).
  const std::uint64_t first = position_ - lower_ > windowUnits_ ? position_ - windowUnits_ : lower_;
  const UnitWindow window{first, position_};
  position_ = first;
  return window;
}

std::uint64_t reverseWindowUnits(std::uint32_t unitBytes) {
  // A unit size of 0 gives one-unit windows rather than dividing by zero.
  return unitBytes == 0 ? 1 : std::max<std::uint64_t>(reverseWindowBytes / unitBytes, 1);
}

std::uint64_t carveRegionBackwards(CarvingEngine& engine, CarveSource& source, std::span<std::uint8_t> buffer,
                                   ReverseWindows windows, const WindowDone& done) {
  std::uint64_t failed = 0;
  std::uint64_t number = 0;
  while (const std::optional<UnitWindow> window = windows.next()) {
    // A window whose read failed is still reported to `done`, and the walk goes on below it.
    if (!carveRegion(engine, source, buffer, window->first, window->end)) ++failed;
    if (!done(++number, *window)) break;
  }
  return failed;
}

}  // namespace orvicel
