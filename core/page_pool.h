// Page memory kept for reuse. Readers of many small things (files, folders)
// take a buffer for each; mapped fresh, every page of it faults on its first
// write, which costs more than reading a small file or a folder the system
// holds in its cache. So the buffers let go are kept, within limits, for the
// next ones that fit. A pool rather than a buffer per thread: a per-thread
// buffer would be freed by a thread-exit destructor, which hangs the
// thread's end on some Windows runtimes.
#pragma once

#include <cstddef>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "platform/page_memory.h"

namespace orvicel {

class PagePool {
 public:
  struct Limits {
    std::size_t buffers;  // kept at most
    std::size_t bytes;    // kept at most, all together; a larger buffer is never kept
  };

  explicit PagePool(Limits limits) : limits_(limits) {}
  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  // The smallest kept buffer of at least `bytes` (of equal ones the newest),
  // else fresh zero-filled pages, each already written; empty when the
  // system has no room or bytes is 0. A kept buffer holds what was written
  // into it before.
  platform::PageMemory take(std::size_t bytes);

  // Keeps `pages` for a later take; the oldest kept make room for it.
  void keep(platform::PageMemory pages);

 private:
  const Limits limits_;
  std::mutex lock_;  // buffers are taken and let go on every reading thread
  std::vector<platform::PageMemory> kept_;
};

// A buffer taken from a pool and given back to it when it goes.
class PooledPages {
 public:
  PooledPages() = default;
  // `bytes` of the pool's pages; empty when there is no memory or bytes is 0.
  PooledPages(PagePool& pool, std::size_t bytes);
  ~PooledPages() { giveBack(); }
  PooledPages(PooledPages&& other) noexcept
      : pool_(std::exchange(other.pool_, nullptr)), pages_(std::move(other.pages_)), size_(std::exchange(other.size_, 0)) {}
  PooledPages& operator=(PooledPages&& other) noexcept;
  PooledPages(const PooledPages&) = delete;
  PooledPages& operator=(const PooledPages&) = delete;

  bool empty() const { return pages_.empty(); }
  // Exactly the bytes asked for.
  std::span<std::byte> bytes() const { return pages_.bytes().first(size_); }

 private:
  void giveBack();

  PagePool* pool_ = nullptr;
  platform::PageMemory pages_;
  std::size_t size_ = 0;
};

}  // namespace orvicel
