/*
 * Computes a walk's progress percentage; done beyond total is clamped, keeping results within
 * 0-100.
 */
#include "filesystems/listing/folder_enumeration.h"

#include <algorithm>

namespace orvicel {

std::uint32_t percentOf(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 100;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(done, total) * 100 / total);
}

}  // namespace orvicel
