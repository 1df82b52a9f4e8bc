#include "core/page_pool.h"

namespace orvicel {

platform::PageMemory PagePool::take(std::size_t bytes) {
  if (bytes == 0) return {};
  {
    const std::lock_guard guard(lock_);
    auto best = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->size() >= bytes && (best == kept_.end() || it->size() <= best->size())) best = it;
    }
    if (best != kept_.end()) {
      platform::PageMemory pages = std::move(*best);
      kept_.erase(best);
      return pages;
    }
  }
  platform::PageMemory fresh = platform::PageMemory::allocate(bytes);
  // Each page written once now, as a read into it would find it unwritten:
  // under Wine a read touches its buffer's pages before filling them, so an
  // unwritten page is mapped to the shared zero page and then copied, the
  // copy flushing every processor that runs the program, all while the
  // reader holds the device. One write fault a page is far cheaper.
  const std::size_t page = platform::pageSize();
  for (std::size_t at = 0; at < fresh.size(); at += page) fresh.data()[at] = std::byte{0};
  return fresh;
}

void PagePool::keep(platform::PageMemory pages) {
  if (pages.empty() || pages.size() > limits_.bytes) return;
  const std::lock_guard guard(lock_);
  kept_.push_back(std::move(pages));
  std::size_t total = 0;
  for (const platform::PageMemory& kept : kept_) total += kept.size();
  while (kept_.size() > limits_.buffers || total > limits_.bytes) {
    total -= kept_.front().size();
    kept_.erase(kept_.begin());
  }
}

PooledPages::PooledPages(PagePool& pool, std::size_t bytes) : pool_(&pool), pages_(pool.take(bytes)) {
  size_ = pages_.empty() ? 0 : bytes;
}

PooledPages& PooledPages::operator=(PooledPages&& other) noexcept {
  if (this != &other) {
    giveBack();
    pool_ = std::exchange(other.pool_, nullptr);
    pages_ = std::move(other.pages_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void PooledPages::giveBack() {
  if (pool_ != nullptr && !pages_.empty()) pool_->keep(std::move(pages_));
  pages_ = platform::PageMemory();
  size_ = 0;
}

}  // namespace orvicel
