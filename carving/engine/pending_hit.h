// A hit of a type without a size analyser: its end is not known, so it
// waits for the next hit (which ends it) or for the walk to pass its
// horizon (its type's largest size), and is then listed as estimated.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "carving/engine/raw_list_writer.h"

namespace orvicel {

inline constexpr std::uint64_t unboundedRawSize = std::numeric_limits<std::uint64_t>::max();

struct PendingHit {
  RawItem item;  // status and size are settled when it is listed
  // The type's largest size in bytes; unboundedRawSize when it has none.
  std::uint64_t maxSize = unboundedRawSize;
  // The last sector the hit may reach; none when the type has no largest size.
  std::optional<std::uint64_t> horizonSector;

  // The size when the hit ends at `endSector`: the distance, never more
  // than the type's largest size.
  std::uint64_t sizeEndingAt(std::uint64_t endSector, std::uint32_t unitBytes) const {
    const std::uint64_t units = endSector - std::min(endSector, item.startSector);
    const std::uint64_t most = maxSize / unitBytes + 1;
    return std::min(maxSize, std::min(units, most) * unitBytes);
  }
};

}  // namespace orvicel
