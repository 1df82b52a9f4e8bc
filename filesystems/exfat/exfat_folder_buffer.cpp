#include "filesystems/exfat/exfat_folder_buffer.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace orvicel {
namespace {

constexpr std::size_t maxKeptBuffers = 4;

// Folders are listed from several threads (the explorer, the folder tree,
// the searches).
class KeptBuffers {
 public:
  // The smallest that fits; of equal ones the newest.
  std::optional<platform::PageMemory> takeFitting(std::size_t bytes) {
    const std::lock_guard guard(lock_);
    auto best = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->size() >= bytes && (best == kept_.end() || it->size() <= best->size())) best = it;
    }
    if (best == kept_.end()) return std::nullopt;
    platform::PageMemory pages = std::move(*best);
    kept_.erase(best);
    return pages;
  }

  // The oldest buffers make room for the newest.
  void keep(platform::PageMemory pages) {
    if (pages.size() > exfatKeptFolderBytes) return;
    const std::lock_guard guard(lock_);
    kept_.push_back(std::move(pages));
    std::size_t total = 0;
    for (const platform::PageMemory& p : kept_) total += p.size();
    while (kept_.size() > maxKeptBuffers || total > exfatKeptFolderBytes) {
      total -= kept_.front().size();
      kept_.erase(kept_.begin());
    }
  }

 private:
  std::mutex lock_;
  std::vector<platform::PageMemory> kept_;
};

// Never destroyed: a buffer let go while the program ends still finds it.
KeptBuffers& keptBuffers() {
  static KeptBuffers& kept = *new KeptBuffers;
  return kept;
}

std::size_t wholePages(std::size_t bytes) {
  const std::size_t page = platform::pageSize();
  return (bytes + page - 1) / page * page;
}

}  // namespace

ExfatFolderBuffer ExfatFolderBuffer::take(std::size_t bytes) {
  if (bytes == 0) return {};
  const std::size_t size = wholePages(bytes);
  if (std::optional<platform::PageMemory> kept = keptBuffers().takeFitting(size)) {
    return ExfatFolderBuffer(std::move(*kept), size);
  }
  platform::PageMemory fresh = platform::PageMemory::allocate(bytes);
  const std::size_t freshSize = fresh.size();
  return ExfatFolderBuffer(std::move(fresh), freshSize);
}

ExfatFolderBuffer::ExfatFolderBuffer(ExfatFolderBuffer&& other) noexcept
    : pages_(std::move(other.pages_)), size_(std::exchange(other.size_, 0)) {}

ExfatFolderBuffer& ExfatFolderBuffer::operator=(ExfatFolderBuffer&& other) noexcept {
  if (this != &other) {
    handBack();
    pages_ = std::move(other.pages_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

ExfatFolderBuffer::~ExfatFolderBuffer() { handBack(); }

void ExfatFolderBuffer::handBack() {
  if (!pages_.empty()) keptBuffers().keep(std::move(pages_));
  size_ = 0;
}

}  // namespace orvicel
