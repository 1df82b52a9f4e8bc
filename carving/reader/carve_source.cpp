/*
 * Serves a volume held in memory as whole units. Each read is checked to cover whole units inside
 * the volume, then copied straight from the given bytes.
 */
#include "carving/reader/carve_source.h"

#include <cstring>
#include <stdexcept>

namespace orvicel {

MemoryCarveSource::MemoryCarveSource(std::span<const std::uint8_t> bytes, std::uint32_t unitBytes)
    : bytes_(bytes), unitBytes_(unitBytes) {
  if (unitBytes < 512) throw std::invalid_argument("a carving unit has at least 512 bytes");
}

bool MemoryCarveSource::readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) {
  if (out.size() % unitBytes_ != 0) return false;
  const std::uint64_t units = out.size() / unitBytes_;
  // The count is compared by subtraction so that firstUnit plus units cannot overflow; a first
  // unit equal to unitCount passes only for an empty out.
  if (firstUnit > unitCount() || units > unitCount() - firstUnit) return false;
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + firstUnit * unitBytes_, out.size());
  return true;
}

}  // namespace orvicel
