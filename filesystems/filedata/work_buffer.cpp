#include "filesystems/filedata/work_buffer.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace orvicel {
namespace {

// As many buffers as readers run at once in practice (the recovery, the
// listing's preview, a scan), kept for the next files.
constexpr std::size_t keptBuffers = 8;

struct Pool {
  std::mutex mutex;
  std::vector<platform::PageMemory> buffers;
};

Pool& pool() {
  static Pool shared;
  return shared;
}

// The smallest kept buffer that holds `bytes`, or a new one.
platform::PageMemory take(std::size_t bytes) {
  {
    Pool& kept = pool();
    const std::lock_guard guard(kept.mutex);
    auto best = kept.buffers.end();
    for (auto it = kept.buffers.begin(); it != kept.buffers.end(); ++it) {
      if (it->size() >= bytes && (best == kept.buffers.end() || it->size() < best->size())) best = it;
    }
    if (best != kept.buffers.end()) {
      platform::PageMemory found = std::move(*best);
      kept.buffers.erase(best);
      return found;
    }
  }
  return platform::PageMemory::allocate(bytes);
}

}  // namespace

WorkBuffer::WorkBuffer(std::size_t bytes) {
  if (bytes == 0) return;
  pages_ = take(bytes);
  size_ = pages_.empty() ? 0 : bytes;
}

WorkBuffer::~WorkBuffer() { giveBack(); }

WorkBuffer::WorkBuffer(WorkBuffer&& other) noexcept
    : pages_(std::move(other.pages_)), size_(std::exchange(other.size_, 0)) {}

WorkBuffer& WorkBuffer::operator=(WorkBuffer&& other) noexcept {
  if (this != &other) {
    giveBack();
    pages_ = std::move(other.pages_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void WorkBuffer::giveBack() {
  if (pages_.empty()) return;
  Pool& kept = pool();
  const std::lock_guard guard(kept.mutex);
  if (kept.buffers.size() < keptBuffers) {
    kept.buffers.push_back(std::move(pages_));
  } else {
    // Full: the smallest kept buffer makes room for a larger one.
    auto smallest = std::min_element(kept.buffers.begin(), kept.buffers.end(),
                                     [](const auto& a, const auto& b) { return a.size() < b.size(); });
    if (smallest->size() < pages_.size()) std::swap(*smallest, pages_);
  }
  pages_ = platform::PageMemory();
  size_ = 0;
}

}  // namespace orvicel
