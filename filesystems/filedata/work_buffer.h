// The buffer file data is read into while one file is read: borrowed from a
// process-wide pool and given back when it goes, so that thousands of small
// files reuse a few buffers instead of mapping pages for each (which costs
// more than reading a small file). A pool rather than a buffer per thread:
// a per-thread buffer would be freed by a thread-exit destructor, which
// hangs the thread's end on some Windows runtimes.
#pragma once

#include <cstddef>
#include <span>

#include "platform/page_memory.h"

namespace orvicel {

class WorkBuffer {
 public:
  WorkBuffer() = default;
  // At least `bytes`; empty when the system has no room. Not zero-filled:
  // readers fill every byte they pass on.
  explicit WorkBuffer(std::size_t bytes);
  ~WorkBuffer();
  WorkBuffer(WorkBuffer&& other) noexcept;
  WorkBuffer& operator=(WorkBuffer&& other) noexcept;
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;

  // Exactly the bytes asked for.
  std::span<std::byte> bytes() const { return pages_.bytes().first(size_); }
  bool empty() const { return pages_.empty(); }

 private:
  void giveBack();

  platform::PageMemory pages_;
  std::size_t size_ = 0;
};

}  // namespace orvicel
