// The buffers exFAT folders are read into, used again from one folder to
// the next. A folder is read whole into memory; the buffers of folders let
// go are kept, a few and exfatKeptFolderBytes in all, for the next folders
// that fit (core/page_pool.h says why).
#pragma once

#include <cstddef>
#include <span>
#include <utility>

#include "core/page_pool.h"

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

  bool empty() const { return pages_.empty(); }
  std::byte* data() const { return pages_.bytes().data(); }
  // The bytes asked for, rounded up to whole pages.
  std::span<std::byte> bytes() const { return pages_.bytes(); }

 private:
  explicit ExfatFolderBuffer(PooledPages pages) : pages_(std::move(pages)) {}

  PooledPages pages_;
};

}  // namespace orvicel
