/*
 * Adapts exFAT cluster walking to the ChainAccess interface used for saving, range reads and
 * fragment counts, through one shared instance. Successors come from the FAT via exfatNextCluster,
 * or from UnchainedLayout for files flagged NoFatChain; whether a cluster is held comes from the
 * allocation bitmap.
 */
#include "filesystems/exfat/exfat_file_data.h"

#include <limits>

#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_chain.h"
#include "filesystems/exfat/exfat_folder_read.h"
#include "filesystems/filedata/entry_times.h"
#include "filesystems/filedata/unchained_layout.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

class ExfatChainAccess final : public ChainAccess {
 public:
  std::uint64_t endOfChainBound() const override { return 0xFFFFFFF8; }
  std::uint64_t clusterBound() const override { return 0xFFFFFFFF; }

  bool followsChain(const ScanEntry&) const override { return true; }

  std::uint64_t successor(const MountedVolume& volume, const ScanEntry& entry, std::uint64_t cluster, FreeEntryRule,
                          UnchainedLayout& unchained) const override {
    // exFAT clusters are 32-bit; a larger value cannot be looked up and ends the walk.
    if (cluster > std::numeric_limits<std::uint32_t>::max()) return exfatChainEnd;
    if (exfatNoFatChain(entry)) return unchained.successor(cluster);
    return exfatNextCluster(volume, static_cast<std::uint32_t>(cluster), ExfatAllocation::fatChain);
  }

  bool holdsCluster(const MountedVolume& volume, std::uint64_t cluster) const override {
    // Clusters 0, 1 and those beyond the volume count as held, since exfatIsClusterFree never
    // calls them free; without a bitmap no volume cluster is held.
    return !exfatIsClusterFree(volume, cluster);
  }

  ReadOutcome readFileClusters(const MountedVolume& volume, const ScanEntry&, std::uint64_t cluster, std::uint32_t count, std::uint64_t bytesLeft,
                       std::span<std::byte> buffer, SectorReadInfo& info) const override {
    return exfatReadFileClusters(volume, cluster, buffer, count, bytesLeft, &info);
  }

  std::uint64_t dataSize(const ScanEntry& entry) const override { return entry.size.get(); }
  OutputFileFacts outputFacts(const ScanEntry& entry) const override {
    return {.attributes = dosOutputAttributes(entry), .time = exfatEntryTime(entry)};
  }
};

}  // namespace

const ChainAccess& exfatChainAccess() {
  // Built once on first call; every caller gets the same object.
  static ExfatChainAccess access;
  return access;
}

}  // namespace orvicel
