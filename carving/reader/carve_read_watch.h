// What the scan does while an analysis reads far past its buffer: sizing a
// ZIP of many members, a transport stream of gigabytes or a long text takes
// as long as reading them, and the user's pause and the scan's progress
// must not wait for it to end. The carve reader calls this on the scan
// thread before each load from the volume, holding no list lock.
#pragma once

#include <cstdint>

namespace orvicel {

class CarveReadWatch {
 public:
  virtual ~CarveReadWatch() = default;
  // The analysis is about to read at volume offset `offset`. Waits while
  // the user has paused the scan; an abort meanwhile empties the reads that
  // follow (the reader's stop flag), so it need not be told apart here.
  virtual void beforeRead(std::uint64_t offset) = 0;
};

}  // namespace orvicel
