#include "imaging/skip_rule.h"

#include <algorithm>
#include <limits>

namespace orvicel {

std::uint64_t skipLengthInSectors(std::int64_t value, SkipUnit unit, std::uint32_t bytesPerSector) {
  if (value <= 0) return 0;
  const auto magnitude = static_cast<std::uint64_t>(value);
  if (unit == SkipUnit::sectors) return magnitude;
  const std::uint64_t unitBytes = unit == SkipUnit::kilobytes   ? std::uint64_t{1} << 10
                                  : unit == SkipUnit::megabytes ? std::uint64_t{1} << 20
                                                                : std::uint64_t{1} << 30;
  const std::uint64_t sectorBytes = std::max<std::uint32_t>(bytesPerSector, 1);
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  if (magnitude > most / unitBytes) return most / sectorBytes;
  return magnitude * unitBytes / sectorBytes;
}

std::uint64_t doublingSkipCap(std::uint64_t totalSectors) { return std::max<std::uint64_t>(totalSectors / 1000, 1); }

SkipStep nextSkip(SkipMode mode, std::uint64_t chosenLength, DoublingSkip& doubling, std::uint64_t start,
                  std::uint64_t totalSectors) {
  SkipStep step;
  if (mode == SkipMode::doubling) {
    const std::uint64_t cap = doublingSkipCap(totalSectors);
    if (doubling.level == 0) {
      doubling.length = 1;
    } else {
      if (doubling.length < cap) doubling.length *= 2;
      step.limitReached = doubling.length >= cap;
      if (step.limitReached) doubling.length = cap;
    }
    ++doubling.level;
    step.level = doubling.level;
    step.length = doubling.length;
  } else {
    step.length = chosenLength;
  }
  step.length = std::max<std::uint64_t>(step.length, 1);
  if (start >= totalSectors) {
    step.length = 0;
  } else if (step.length > totalSectors - start) {
    step.length = totalSectors - start;
  }
  return step;
}

}  // namespace orvicel
