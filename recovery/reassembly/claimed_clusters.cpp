#include "recovery/reassembly/claimed_clusters.h"

#include <algorithm>
#include <memory>
#include <set>

#include "core/ceil_div.h"
#include "disk/cluster_chain.h"
#include "filesystems/store/scan_entry_codes.h"
#include "recovery/reassembly/foreign_cluster.h"
#include "recovery/reassembly/order_check.h"
#include "recovery/reassembly/recovered_clusters.h"

namespace orvicel {
namespace {

constexpr std::uint64_t largestCheckedClaim = std::uint64_t{64} << 20;

}  // namespace

ClaimedClusters::ClaimedClusters(std::vector<ClusterClaim> claims) : claims_(std::move(claims)) {
  std::sort(claims_.begin(), claims_.end(), [](const ClusterClaim& a, const ClusterClaim& b) { return a.first < b.first; });
}

std::function<bool(std::uint64_t)> ClaimedClusters::claimedByOthers(std::uint64_t firstCluster, std::uint64_t reach) const {
  // The claims near the file, merged into disjoint ranges.
  auto merged = std::make_shared<std::vector<ClusterClaim>>();
  const std::uint64_t limit = firstCluster + reach;
  for (const ClusterClaim& claim : claims_) {
    if (claim.first > limit) break;
    if (claim.end <= firstCluster) continue;
    if (claim.first <= firstCluster && firstCluster < claim.end) continue;
    if (!merged->empty() && claim.first <= merged->back().end) {
      merged->back().end = std::max(merged->back().end, claim.end);
    } else {
      merged->push_back(claim);
    }
  }
  return [merged](std::uint64_t cluster) {
    const auto after = std::upper_bound(merged->begin(), merged->end(), cluster,
                                        [](std::uint64_t c, const ClusterClaim& claim) { return c < claim.first; });
    return after != merged->begin() && cluster < std::prev(after)->end;
  };
}

namespace {

bool startsWithSignature(const MountedVolume& volume, std::uint64_t cluster) {
  std::vector<std::byte> sector(std::max<std::size_t>(volume.bytesPerCluster / std::max<std::uint32_t>(volume.sectorsPerCluster, 1), 512));
  if (readClusterSector(volume, cluster, sector) != ReadOutcome::read) return false;
  return startsAFile({reinterpret_cast<const std::uint8_t*>(sector.data()), sector.size()});
}

struct FoundFile {
  ScanEntry entry;
  OrderCheck check;
  std::uint64_t clusters = 0;
};

// Where the file's known clusters end: as far as its check confirms the
// order Recover reads (its first cluster at least), or, with nothing to
// check, as far as its size takes it past the clusters live files hold.
std::uint64_t knownEnd(const MountedVolume& volume, const ChainAccess& access, const FoundFile& file, std::uint64_t stop) {
  const std::uint64_t first = file.entry.firstCluster.get();
  if (file.check.check != nullptr && file.check.strength != CheckStrength::none) {
    const std::vector<std::uint64_t> order = recoverOrder(volume, access, file.entry, file.clusters);
    CachedClusters bytes(volume, access, file.entry);
    const std::uint64_t confirmed = confirmedClusters(order, access.dataSize(file.entry), volume.bytesPerCluster, file.check, bytes);
    return confirmed == 0 ? first + 1 : order[static_cast<std::size_t>(confirmed - 1)] + 1;
  }
  std::uint64_t cluster = first;
  for (std::uint64_t taken = 0; taken < file.clusters && cluster < stop; ++cluster) {
    if (!access.holdsCluster(volume, cluster)) ++taken;
  }
  return cluster;
}

}  // namespace

ClaimedClusters claimsOfEntries(const MountedVolume& volume, const ChainAccess& access, CarvedFileData& carved,
                                const VolumeEntries& entries) {
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  std::vector<ClusterClaim> claims;
  std::vector<FoundFile> found;
  std::set<std::uint64_t> starts;
  if (clusterBytes == 0) return {};
  entries([&](const ScanEntry& entry, std::u16string_view name) {
    // An entry whose first cluster holds something else was written over:
    // its clusters are another file's now. The explorer's own rows name
    // no clusters.
    if (entry.kind == entryKindOverwritten || entry.kind >= entryKindDotRecord) return;
    const std::uint64_t size = entry.kind == entryKindCarved ? entry.size.get() : access.dataSize(entry);
    // A folder's size says nothing: its first cluster at least is its own.
    const std::uint64_t clusters = std::max<std::uint64_t>(1, ceilDiv(size, clusterBytes));
    if (entry.kind == entryKindCarved) {
      // Only a carved file that starts with its format's signature starts
      // there: text found in free space may be the middle of a file.
      const std::uint64_t first = sectorToCluster(volume, carved.rawEntryStartSector(entry));
      if (first >= 2 && first <= volume.lastCluster && startsWithSignature(volume, first)) {
        claims.push_back({first, std::min(first + clusters, volume.lastCluster + 1)});
      }
      return;
    }
    const std::uint64_t first = entry.firstCluster.get();
    if (first < 2 || first > volume.lastCluster || access.holdsCluster(volume, first)) return;
    // A file too large to check whole is taken as far as its size goes.
    const bool checkable = clusters * clusterBytes <= largestCheckedClaim;
    if (starts.insert(first).second) found.push_back({entry, checkable ? orderCheckFor(name) : OrderCheck{}, clusters});
  });
  for (const FoundFile& file : found) {
    const std::uint64_t first = file.entry.firstCluster.get();
    const auto next = starts.upper_bound(first);
    const std::uint64_t stop = next != starts.end() ? *next : volume.lastCluster + 1;
    claims.push_back({first, std::min(knownEnd(volume, access, file, stop), stop)});
  }
  return ClaimedClusters(std::move(claims));
}

}  // namespace orvicel
