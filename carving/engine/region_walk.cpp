/*
 * Carves a unit range forward buffer by buffer. A jump the engine makes past a buffer is honoured,
 * and the region is always finished, at the failed read or at the range's end.
 */
#include "carving/engine/region_walk.h"

#include <algorithm>

namespace orvicel {

bool carveRegion(CarvingEngine& engine, CarveSource& source, std::span<std::uint8_t> buffer, std::uint64_t firstUnit,
                 std::uint64_t endUnit) {
  const std::uint32_t unit = source.unitBytes();
  const std::uint64_t end = std::min(endUnit, source.unitCount());
  const std::uint64_t bufferUnits = unit == 0 ? 0 : buffer.size() / unit;
  // A unit size of 0, or a buffer smaller than one unit, fails before any read and without
  // finishing the region.
  if (bufferUnits == 0) return false;
  for (std::uint64_t at = firstUnit; at < end;) {
    const std::uint64_t count = std::min(bufferUnits, end - at);
    const auto bytes = buffer.first(static_cast<std::size_t>(count * unit));
    if (!source.readUnits(at, bytes)) {
      engine.finishRegion(at);
      return false;
    }
    // If the walk consumed past the buffer, for example 300 units from a 128-unit buffer, the next
    // read starts 300 units on. Otherwise it starts after the whole buffer.
    at += std::max(engine.scanRawBuffer(bytes, at), count);
  }
  engine.finishRegion(end);
  return true;
}

}  // namespace orvicel
