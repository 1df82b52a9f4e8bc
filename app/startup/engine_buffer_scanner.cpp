/*
 * Remembers where the last run ended, so a run that starts elsewhere first closes the earlier
 * region at that end.
 */
#include "app/startup/engine_buffer_scanner.h"

#include <algorithm>

namespace orvicel {

std::uint64_t EngineBufferScanner::scanBuffer(std::uint64_t firstSector, std::span<const std::uint8_t> bytes) {
  if (regionEnd_ && *regionEnd_ != firstSector) engine_.finishRegion(*regionEnd_);
  const std::uint64_t units = bytes.size() / engine_.unitBytes();
  const std::uint64_t consumed = engine_.scanRawBuffer(bytes, firstSector);
  // Run at 100 with 8 units, consuming 10: the end becomes 110. If it consumed only 3, the end
  // would be 108.
  regionEnd_ = firstSector + std::max(consumed, units);
  return consumed;
}

void EngineBufferScanner::finishScan() {
  if (regionEnd_) engine_.finishRegion(*regionEnd_);
  regionEnd_.reset();
}

}  // namespace orvicel
