#include "filesystems/exfat/exfat_folder_buffer.h"

#include <utility>

namespace orvicel {
namespace {

// Folders are listed from several threads (the explorer, the folder tree,
// the searches). Never destroyed: a buffer let go while the program ends
// still finds it.
PagePool& keptBuffers() {
  static PagePool& kept = *new PagePool({.buffers = 4, .bytes = exfatKeptFolderBytes});
  return kept;
}

std::size_t wholePages(std::size_t bytes) {
  const std::size_t page = platform::pageSize();
  return (bytes + page - 1) / page * page;
}

}  // namespace

ExfatFolderBuffer ExfatFolderBuffer::take(std::size_t bytes) {
  return ExfatFolderBuffer(PooledPages(keptBuffers(), wholePages(bytes)));
}

}  // namespace orvicel
