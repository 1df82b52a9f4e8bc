// The entry checks of an exploration: the content checkers choose and judge
// by extension, and a deleted FAT32 entry, whose delete may have cleared the
// high word of its first cluster, gets the high word back by search. A file
// takes the first free cluster, high word by high word, that its checker
// accepts, then the next one whose contiguous end looks like a file's end;
// a folder takes the first free cluster that begins with its own "." and
// ".." entries. Every decision is cached by the entry's place.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "carving/start_cluster/start_cluster_cache.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/result_lists.h"

namespace orvicel {

class StartClusterValidation final : public EntryChecks {
 public:
  // Caches in the lists' StartClusterCache.
  explicit StartClusterValidation(ResultLists& lists) : cache_(lists.startClusterCache) {}

  TypeChecker selectTypeChecker(std::u16string_view longName) const override;
  bool runTypeChecker(MountedVolume& volume, std::uint32_t cluster, ScanEntry& entry, std::span<std::byte> buffer,
                      TypeChecker checker) override;
  void reconstructFat32FileStart(MountedVolume& volume, ScanEntry& entry, std::span<std::byte> workBuffer,
                                 std::u16string_view longName) override;
  void reconstructFat32DirStart(MountedVolume& volume, ScanEntry& entry, std::span<std::byte> sectorBuffer) override;

  // Assuming the file's clusters follow each other from its first, moves the
  // high word of its first cluster on until the file's end looks like one:
  // zeros after the end within its last sector, or (a size of whole sectors)
  // a next cluster that is in use, begins a known file or a long-name
  // folder entry. A moved start must be free and pass the checker again.
  // Kind 0 when the zeros were found; the first cluster stays where it was
  // when no end is found. Returns the first cluster.
  std::uint32_t verifyContiguousEnd(MountedVolume& volume, ScanEntry& entry, TypeChecker checker,
                                    std::span<std::byte> workBuffer);

 private:
  bool takeCached(ScanEntry& entry);

  StartClusterCache cache_;
};

}  // namespace orvicel
