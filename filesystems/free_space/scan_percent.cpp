#include "filesystems/free_space/scan_percent.h"

#include <limits>

namespace orvicel {

std::uint32_t scanPercent(std::uint64_t done, std::uint64_t total) {
  if (done >= total) return 100;
  if (done <= std::numeric_limits<std::uint64_t>::max() / 100) return static_cast<std::uint32_t>(done * 100 / total);
  // done × 100 would overflow: add done a hundred times modulo total and
  // count the wraps, which never forms a sum above total.
  std::uint32_t percent = 0;
  std::uint64_t remainder = 0;
  for (int i = 0; i < 100; ++i) {
    if (remainder >= total - done) {
      remainder -= total - done;
      ++percent;
    } else {
      remainder += done;
    }
  }
  return percent;
}

}  // namespace orvicel
