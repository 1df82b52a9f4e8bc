/*
 * Implements the chain walker the file savers and range readers use for FAT12/16/32 files, as one
 * shared instance that fatChainAccess hands out. Walks follow nextFatCluster, and a free FAT entry
 * either continues to the next cluster or ends the walk, as the caller's rule says. Cluster runs
 * are read straight from the volume's source as sectors. Sizes are cut to 32 bits except for
 * carved entries.
 */
#include "filesystems/fat/fat_chain_access.h"

#include <limits>

#include "disk/cluster_chain.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_chain.h"
#include "filesystems/fat/fat_cluster_state.h"
#include "filesystems/filedata/entry_times.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

class FatChainAccess final : public ChainAccess {
 public:
  // The same threshold isFatEndMark uses: any successor at or above it ends a walk.
  std::uint64_t endOfChainBound() const override { return 0x0FFFFFF8; }
  std::uint64_t clusterBound() const override { return 0x0FFFFFFF; }

  bool followsChain(const ScanEntry& entry) const override { return entry.allocated == 1 && entry.deleted == 0; }

  std::uint64_t successor(const MountedVolume& volume, const ScanEntry&, std::uint64_t cluster, FreeEntryRule rule,
                          UnchainedLayout&) const override {
    // No FAT cluster number exceeds 32 bits, so such a value ends the walk instead of being
    // truncated.
    if (cluster > std::numeric_limits<std::uint32_t>::max()) return fatEndOfChain;
    const std::uint32_t next = nextFatCluster(volume, static_cast<std::uint32_t>(cluster));
    if (next != 0) return next;
    // A 0 from nextFatCluster is a free entry. For a deleted file whose chain was cleared,
    // meansNextCluster continues contiguously (cluster 100 gives 101); otherwise the walk stops.
    return rule == FreeEntryRule::meansNextCluster ? cluster + 1 : fatEndOfChain;
  }

  bool holdsCluster(const MountedVolume& volume, std::uint64_t cluster) const override {
    // On a volume marked damaged, isFatClusterFree reports every cluster free, so none is held
    // there.
    return cluster <= volume.lastCluster && isFatClusterFree(volume, static_cast<std::uint32_t>(cluster)) == 0;
  }

  ReadOutcome readFileClusters(const MountedVolume& volume, const ScanEntry&, std::uint64_t cluster, std::uint32_t count, std::uint64_t,
                       std::span<std::byte> buffer, SectorReadInfo& info) const override {
    info = {};
    const auto sector = clusterToSector(volume, cluster);
    // For example, 4 clusters of 8 sectors give 32 sectors, and at 4096 bytes per cluster they
    // need 16384 bytes of buffer.
    const std::uint64_t sectors = std::uint64_t{count} * volume.sectorsPerCluster;
    const std::uint64_t bytes = std::uint64_t{count} * volume.bytesPerCluster;
    if (!sector || count == 0 || sectors > std::numeric_limits<std::uint32_t>::max() || bytes > buffer.size()) {
      return ReadOutcome::unreadable;
    }
    return volume.source->readSectors(*sector, buffer, static_cast<std::uint32_t>(sectors), &info);
  }

  std::uint64_t dataSize(const ScanEntry& entry) const override {
    const std::uint64_t size = entry.size.get();
    // Only carved entries keep the full stored size; any other entry's size keeps its low 32 bits,
    // so 0x100000010 becomes 0x10.
    return entry.kind == entryKindCarved ? size : size & 0xFFFFFFFFu;
  }

  OutputFileFacts outputFacts(const ScanEntry& entry) const override {
    return {.attributes = dosOutputAttributes(entry), .time = fatEntryTime(entry)};
  }
};

}  // namespace

// Built on the first call and shared by every caller after that.
const ChainAccess& fatChainAccess() {
  static const FatChainAccess access;
  return access;
}

}  // namespace orvicel
