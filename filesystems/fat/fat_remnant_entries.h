// Stray FAT folder entries in free space: slots that still look like an
// entry although no folder around them was found. Each becomes a record
// with no known parent.
#pragma once

#include <cstdint>
#include <span>

#include "disk/mounted_volume.h"
#include "filesystems/free_space/cluster_claims.h"
#include "filesystems/free_space/lost_entry_appender.h"
#include "filesystems/free_space/remnant_plausibility.h"
#include "filesystems/free_space/scan_results.h"
#include "filesystems/listing/dir_handle.h"

namespace orvicel {

class FatRemnantSearch {
 public:
  FatRemnantSearch(MountedVolume& volume, ScanResults results, LostEntryAppender& appender);

  // Searches the first `searchedBytes` of `bytes`, a run of clusters from
  // `firstCluster` on; what follows them is only read, for an entry that
  // starts near their end. Clusters taken as folders are passed over: their
  // entries were added with their folder.
  void search(std::span<const std::uint8_t> bytes, std::size_t searchedBytes, std::uint64_t firstCluster,
              const ClusterClaims& folders);

 private:
  // Judges the entry whose first slot is at `offset`; the bytes it took.
  std::size_t takeEntryAt(std::span<const std::uint8_t> bytes, std::size_t offset);

  MountedVolume& volume_;
  ScanResults results_;
  LostEntryAppender& appender_;
  const RemnantBounds bounds_;
  DirHandle parser_;
};

}  // namespace orvicel
