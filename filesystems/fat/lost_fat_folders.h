// Lost FAT folders in clusters the FAT marks free: a cluster that begins
// with "." and ".." is a folder whose entry was lost (quick format, a
// deleted parent); a cluster of believable entries without them is the
// rest of some folder's data. Both are listed as folders and what they
// hold is added to the EntryList. The forward scan hands each run, the
// reverse scan each window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/free_space/cluster_claims.h"
#include "filesystems/free_space/lost_entry_appender.h"
#include "filesystems/free_space/remnant_plausibility.h"
#include "filesystems/free_space/scan_results.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The name of a lost folder whose parent holds no entry for it: "#" and
// its first cluster in nine digits.
std::u16string lostFolderName(std::uint32_t cluster);

// How many of the leading 32-byte slots of `bytes` look like folder
// entries, up to the first that does not (or the first empty one).
std::size_t countLeadingFolderSlots(std::span<const std::uint8_t> bytes, std::uint64_t lastCluster);

class LostFatFolderFinder {
 public:
  // `appender` keeps the duplicate index; the scan owns it across calls.
  LostFatFolderFinder(MountedVolume& volume, ScanResults results, EntryChecks& checks, LostEntryAppender& appender);

  // Looks at each of `clusterCount` whole clusters of `bytes`, the first
  // being cluster `firstCluster`. Stops early when everything is aborted.
  void findLostDirectories(std::span<const std::uint8_t> bytes, std::uint64_t firstCluster,
                           std::uint64_t clusterCount);

  // The clusters taken as folders so far (their entries are in the lists).
  const ClusterClaims& claims() const { return claims_; }

 private:
  void inspectCluster(std::span<const std::uint8_t> cluster, std::uint32_t number);
  void takeLostFolder(std::span<const std::uint8_t> cluster, std::uint32_t number);
  void takeFolderData(std::uint32_t number);
  bool isFolderCluster(std::uint32_t cluster);
  // Lists a folder; visit(record, name) returns false to stop. Returns the
  // offset of the last slot listed, which tells how far the data ran.
  template <class Visit>
  std::uint32_t listFolder(std::uint32_t folderId, Visit visit);
  // Claims a listed folder's cluster and those after it that the listing
  // walked into, so that they are not taken again as folder data of their
  // own; with markUsed, marks them used in the allocation map too.
  void claimFolderClusters(std::uint32_t first, std::uint32_t lastSlotOffset, bool markUsed);

  // The folders a parent lists, by first cluster: siblings found one after
  // the other share their parent, which is then listed once, not once each.
  struct NamedFolder {
    ScanEntry record;
    std::u16string name;
  };
  const NamedFolder* subfolderOf(std::uint32_t parent, std::uint32_t cluster);

  MountedVolume& volume_;
  ScanResults results_;
  EntryChecks& checks_;
  LostEntryAppender& appender_;
  const RemnantBounds bounds_;
  std::vector<std::byte> work_;
  ClusterClaims claims_;
  std::optional<std::uint32_t> listedParent_;
  std::unordered_map<std::uint32_t, NamedFolder> parentSubfolders_;
};

}  // namespace orvicel
