// The buffer file data is read into while one file is read: borrowed from a
// process-wide pool and given back when it goes, so that thousands of small
// files reuse a few buffers instead of mapping pages for each.
#pragma once

#include <cstddef>
#include <span>

#include "core/page_pool.h"

namespace orvicel {

class WorkBuffer {
 public:
  WorkBuffer() = default;
  // At least `bytes`; empty when the system has no room. Not zero-filled:
  // readers fill every byte they pass on.
  explicit WorkBuffer(std::size_t bytes);

  // Exactly the bytes asked for.
  std::span<std::byte> bytes() const { return pages_.bytes(); }
  bool empty() const { return pages_.empty(); }

 private:
  PooledPages pages_;
};

}  // namespace orvicel
