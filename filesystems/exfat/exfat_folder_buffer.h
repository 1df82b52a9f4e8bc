// The buffers exFAT folders are read into, used again from one folder to
// the next. A folder is read whole into memory; written into freshly
// mapped pages, each page costs a page fault on its first write, which for
// a big folder in the page cache costs more than the reading itself. So
// the buffers of folders let go are kept, a few and exfatKeptFolderBytes
// in all, for the next folders that fit.
#pragma once

#include <cstddef>
#include <span>
#include <utility>

#include "platform/page_memory.h"

namespace orvicel {

inline constexpr std::size_t exfatKeptFolderBytes = 8 * 1024 * 1024;

class ExfatFolderBuffer {
 public:
  // At least `bytes` (rounded up to whole pages): a kept buffer that is
  // big enough, else fresh pages; empty when there is no memory or bytes is
  // 0. A kept buffer holds what was read into it before: only what a read
  // writes into it may be used.
  static ExfatFolderBuffer take(std::size_t bytes);

  ExfatFolderBuffer() = default;
  ExfatFolderBuffer(ExfatFolderBuffer&& other) noexcept;
  ExfatFolderBuffer& operator=(ExfatFolderBuffer&& other) noexcept;
  ExfatFolderBuffer(const ExfatFolderBuffer&) = delete;
  ExfatFolderBuffer& operator=(const ExfatFolderBuffer&) = delete;
  // Hands the pages back to be kept.
  ~ExfatFolderBuffer();

  bool empty() const { return pages_.empty(); }
  std::byte* data() const { return pages_.data(); }
  // The bytes asked for, rounded up to whole pages.
  std::span<std::byte> bytes() const { return pages_.bytes().first(size_); }

 private:
  ExfatFolderBuffer(platform::PageMemory pages, std::size_t size) : pages_(std::move(pages)), size_(size) {}
  void handBack();

  platform::PageMemory pages_;
  std::size_t size_ = 0;
};

}  // namespace orvicel
