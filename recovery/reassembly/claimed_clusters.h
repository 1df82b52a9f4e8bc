// The clusters the other entries a scan found lie in, as far as they are
// known: deleted and lost files and folders from their first cluster on,
// as Recover reads them, as far as their format's check confirms them (as
// many clusters as their size takes, past the clusters live files hold,
// where nothing checks them), never past the first cluster of another
// entry; and carved files that start with a signature (their extent). A
// file being put back together goes around them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct ClusterClaim {
  std::uint64_t first = 0;
  std::uint64_t end = 0;  // one past the last cluster
};

// Hands every entry the exploration lists (folders' entries, lost files,
// carved files) to the visitor with its name; an entry listed twice may
// come twice.
using EntryVisitor = std::function<void(const ScanEntry&, std::u16string_view name)>;
using VolumeEntries = std::function<void(const EntryVisitor&)>;

class ClaimedClusters {
 public:
  ClaimedClusters() = default;
  explicit ClaimedClusters(std::vector<ClusterClaim> claims);

  // Whether a cluster is claimed by an entry other than the file that
  // starts at `firstCluster`. Claims that take in that first cluster are
  // left out: the file and such an entry were written one over the other,
  // and the claim says nothing about which is whose. Asked about clusters
  // up to `reach` clusters past the first.
  std::function<bool(std::uint64_t)> claimedByOthers(std::uint64_t firstCluster, std::uint64_t reach) const;

 private:
  std::vector<ClusterClaim> claims_;  // by first cluster
};

// The claims of what `entries` lists on the volume. Entries whose first
// cluster a live file holds claim nothing more than live files do, and
// entries the listing found written over claim nothing.
ClaimedClusters claimsOfEntries(const MountedVolume& volume, const ChainAccess& access, CarvedFileData& carved,
                                const VolumeEntries& entries);

}  // namespace orvicel
