// Where the carving engine marks the clusters at which it found files, so
// that later passes and the listings know them (the volume's allocation map
// in a real scan).
#pragma once

#include <cstdint>

namespace orvicel {

class RawClusterMarks {
 public:
  virtual ~RawClusterMarks() = default;
  // ORs `state` (core/allocation_map.h) into the cluster holding `sector`.
  virtual void mark(std::uint64_t sector, std::uint8_t state) = 0;
};

}  // namespace orvicel
