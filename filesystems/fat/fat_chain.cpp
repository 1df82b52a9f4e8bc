/*
 * Follows FAT cluster chains in the mounted volume's in-memory FAT. One raw entry is decoded per
 * kind and then turned into the next cluster or an end mark. A chain walked this way is sized in
 * bytes, or read into a buffer in runs of consecutive clusters, each run as one read. Without a
 * loaded FAT, the next cluster is always the following number, so every chain reads as consecutive
 * clusters.
 */
#include "filesystems/fat/fat_chain.h"

#include <algorithm>
#include <cstring>

#include "core/activity_table.h"
#include "core/chain_walk.h"
#include "core/little_endian.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "platform/page_memory.h"

namespace orvicel {
namespace {

// Added to every chain's length; a chain that starts at an end mark has this length alone.
constexpr std::uint64_t chainSlackBytes = 512;

}  // namespace

std::optional<std::uint32_t> fatEntry(const MountedVolume& volume, std::uint64_t cluster) {
  // Clusters at or beyond the entry count have no entry, so a damaged link never indexes past the
  // table.
  if (volume.fat.empty() || cluster >= volume.fatEntries) return std::nullopt;
  const auto* table = reinterpret_cast<const std::uint8_t*>(volume.fat.data());
  switch (volume.fsKind) {
    case FsKind::fat12: {
      // Two entries share three bytes: an even cluster takes the low 12 bits
      // of the 16-bit value at cluster x 1.5, an odd one the high 12.
      const std::uint64_t offset = cluster * 3 / 2;
      // Both bytes of the pair must lie inside the table.
      if (offset + 1 >= volume.fatBytes) return std::nullopt;
      const std::uint16_t pair = loadLittleEndian<std::uint16_t>(table + offset);
      return (cluster & 1) != 0 ? pair >> 4 : pair & 0x0FFF;
    }
    case FsKind::fat16:
      return loadLittleEndian<std::uint16_t>(table + cluster * 2);
    case FsKind::fat32:
      // The top four bits are reserved and may hold anything.
      return loadLittleEndian<std::uint32_t>(table + cluster * 4) & 0x0FFFFFFF;
    case FsKind::exfat:
      // exFAT entries are used whole, all 32 bits.
      return loadLittleEndian<std::uint32_t>(table + cluster * 4);
    default:
      return std::nullopt;
  }
}

std::uint32_t nextFatCluster(const MountedVolume& volume, std::uint32_t cluster) {
  const ActivityScope activity{ActivityId::nextFatCluster};
  // A cluster beyond the volume ends its chain at once.
  if (cluster > volume.lastCluster) return fatEndOfChain;
  if (!isFatChainKind(volume.fsKind)) return fatNoChain;
  if (volume.fat.empty()) return cluster + 1;
  const auto entry = fatEntry(volume, cluster);
  if (!entry) return fatEndOfChain;
  switch (volume.fsKind) {
    case FsKind::fat12:
      // FAT12 values from 0xFF8 up end a chain, and FAT16 values from 0xFFF8 up; lower values,
      // including bad-cluster marks, are returned as they stand.
      return *entry >= 0xFF8 ? fatEndOfChain : *entry;
    case FsKind::fat16:
      return *entry > 0xFFF7 ? fatEndOfChain : *entry;
    default:
      // FAT32 and exFAT values are passed on as they stand; callers test them with isFatEndMark.
      return *entry;  // already 28 bits
  }
}

std::uint64_t fatChainLength(const MountedVolume& volume, std::uint32_t start) {
  const ActivityScope activity{ActivityId::fatChainLength};
  // A start that is already an end mark is an empty chain and still counts the slack.
  if (isFatEndMark(start)) return chainSlackBytes;
  if (start < 2 || start > volume.lastCluster) return 0;
  const auto next = [&volume](std::uint32_t cluster) { return nextFatCluster(volume, cluster); };
  const auto classify = [](std::uint32_t cluster) {
    if (cluster == 0) return ChainLink::broken;
    return isFatEndMark(cluster) ? ChainLink::end : ChainLink::follows;
  };
  // Every value lies in 0..lastCluster or is an end mark, so the walk needs
  // no limit to end.
  const ChainWalk walk = walkChain(start, next, classify);
  // A link to a free entry (0) makes the chain broken, and it is given no length.
  if (walk.end == ChainEnd::broken) return 0;
  // For example, 3 links of 4096-byte clusters give 12288 + 512 = 12800 bytes.
  return walk.links * volume.bytesPerCluster + chainSlackBytes;
}

std::uint32_t contiguousClusters(const MountedVolume& volume, std::uint32_t cluster, std::uint64_t byteLimit) {
  const ActivityScope activity{ActivityId::contiguousClusters};
  if (volume.bytesPerCluster == 0 || cluster < 2 || cluster > volume.lastCluster) return 0;
  std::uint32_t count = 0;
  std::uint64_t total = 0;
  while (!isFatEndMark(cluster)) {
    total += volume.bytesPerCluster;
    // A cluster that would pass byteLimit is not counted, so a limit below one cluster gives 0.
    if (total > byteLimit) break;
    ++count;
    const std::uint32_t following = nextFatCluster(volume, cluster);
    // The run ends at the first link that does not point to the following cluster number, an end
    // mark included.
    if (following != cluster + 1) break;
    cluster = following;
  }
  return count;
}

ReadOutcome readClusterChain(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> buffer, std::uint64_t byteCount) {
  const ActivityScope activity{ActivityId::readClusterChain};
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  const std::uint64_t length = fatChainLength(volume, cluster);
  // A byteCount of 0 asks for the whole chain, slack included.
  if (byteCount == 0) byteCount = length;
  // Fails without reading when the request exceeds the chain's length or the buffer, or when the
  // chain is broken (length 0).
  if (byteCount == 0 || byteCount > length || byteCount > buffer.size() || clusterBytes == 0) return ReadOutcome::unreadable;
  const std::uint64_t chunk =
      std::max<std::uint64_t>(volume.source->readChunkBytes(), clusterBytes);

  std::uint64_t done = 0;
  std::uint64_t left = byteCount;
  while (left > 0) {
    if (cluster < 2 || cluster > volume.lastCluster || isFatEndMark(cluster)) {
      // The slack past the chain's last cluster.
      std::memset(buffer.data() + done, 0, static_cast<std::size_t>(left));
      return ReadOutcome::read;
    }
    const std::uint32_t run = contiguousClusters(volume, cluster, std::min(left, chunk));
    if (run == 0) {
      // Less than one cluster left: read it whole aside, keep its front.
      platform::PageMemory aside = platform::PageMemory::allocate(static_cast<std::size_t>(clusterBytes));
      if (aside.empty()) return ReadOutcome::unreadable;
      const ReadOutcome result = readClusters(volume, cluster, aside.bytes(), 1);
      if (result != ReadOutcome::read) return result;
      std::memcpy(buffer.data() + done, aside.data(), static_cast<std::size_t>(left));
      return ReadOutcome::read;
    }
    const std::uint64_t runBytes = std::uint64_t{run} * clusterBytes;
    const ReadOutcome result =
        readClusters(volume, cluster, buffer.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(runBytes)), run);
    if (result != ReadOutcome::read) return result;
    done += runBytes;
    left -= runBytes;
    // The chain continues from the run's last cluster, whose link ended the run.
    cluster = nextFatCluster(volume, cluster + run - 1);
  }
  return ReadOutcome::read;
}

}  // namespace orvicel
