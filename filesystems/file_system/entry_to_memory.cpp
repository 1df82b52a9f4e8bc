/*
 * Reads an entry's first bytes into memory by handing its file system's saver, with no output
 * file, a copy of the entry whose size is cut to the limit.
 */
#include "filesystems/file_system/entry_to_memory.h"

#include <algorithm>
#include <optional>

namespace orvicel {

bool readFoundFileToMemory(const FileSystem& fileSystem, MountedVolume& volume, const SavingContext& saving,
                           const ScanEntry& entry, std::vector<std::byte>& memory, std::uint64_t maxBytes) {
  memory.clear();
  ScanEntry copy = entry;
  const std::uint64_t size = fileSystem.dataSize(entry);
  if (maxBytes != wholeFile && size > maxBytes) copy.size.set(maxBytes);
  // A refusal leaves the cleared buffer empty.
  if (std::min(size, maxBytes) > maxFoundFileBytes) return false;
  (void)fileSystem.save(volume, saving, std::nullopt, copy, &memory);
  return true;
}

}  // namespace orvicel
