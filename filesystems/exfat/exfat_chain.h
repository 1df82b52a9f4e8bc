// Walking exFAT cluster chains and asking the allocation bitmap, on a given
// volume (the mounted one in the program, built ones in tests).
//
// exFAT stores a file either as a FAT chain or, when its Stream Extension
// carries the NoFatChain flag, as one contiguous run whose FAT entries mean
// nothing (usually 0): the walk must be told which.
#pragma once

#include <cstdint>

#include "disk/mounted_volume.h"

namespace orvicel {

// Returned by exfatNextCluster when the chain ends.
inline constexpr std::uint32_t exfatChainEnd = 0xFFFFFFFF;

// FAT values from 0xFFFFFFF8 end a chain (0xFFFFFFF7 marks a bad cluster).
constexpr bool isExfatEndMark(std::uint32_t value) { return value >= 0xFFFFFFF8; }

enum class ExfatAllocation : std::uint8_t {
  fatChain = 0,    // follow the FAT
  contiguous = 1,  // NoFatChain: cluster after cluster, the FAT is not read
};

// The FAT entry of a cluster as stored; cluster + 1 when no FAT is loaded
// (a volume marked damaged: everything taken as contiguous); exfatChainEnd
// beyond the last cluster or beyond the loaded FAT.
std::uint32_t exfatFatEntry(const MountedVolume& volume, std::uint32_t cluster);

// The cluster after `cluster`, or exfatChainEnd. Contiguous data goes on to
// cluster + 1 while that lies in the volume. In a FAT chain, an entry of 0
// also gives cluster + 1 (a deleted file whose entries were cleared is
// taken as contiguous); end marks, the bad-cluster mark, 1 and clusters
// beyond the volume end the chain.
std::uint32_t exfatNextCluster(const MountedVolume& volume, std::uint32_t cluster,
                               ExfatAllocation allocation = ExfatAllocation::fatChain);

// The bytes a FAT chain covers: one cluster size for each cluster along
// exfatFatEntry until an entry of 0, an end mark or an invalid value. A
// start that is not a cluster of the volume gives 0; a chain that comes
// back to a cluster it passed ends there; counting stops once `limit`
// bytes are exceeded (the result is then above the limit).
std::uint64_t exfatChainLength(const MountedVolume& volume, std::uint32_t cluster,
                               std::uint64_t limit = ~std::uint64_t{0});

// How many distinct clusters exfatNextCluster visits from `start` on, at
// most `limit`: a chain that comes back to a cluster it passed ends there.
// 0 when the start is not a cluster of the volume.
std::uint64_t exfatWalkClusters(const MountedVolume& volume, std::uint32_t start, ExfatAllocation allocation,
                                std::uint64_t limit);

// Whether the FAT chain a deleted file left behind can still be followed.
// exFAT drivers (Windows among them) clear the bitmap bits and the entry set
// of a deleted file but leave its FAT chain; the chain is taken only when it
// is wholly consistent: exactly as many clusters as `size` needs, the last
// one ending the chain, each within the volume, free in the bitmap and,
// after the first (the entry's own), claimed by nothing in the allocation
// map, and none visited twice.
bool exfatStaleChainHolds(const MountedVolume& volume, std::uint32_t first, std::uint64_t size);

// How many clusters from `cluster` on follow each other in the FAT (each
// entry naming its cluster + 1) without their bytes exceeding `byteLimit`.
std::uint32_t exfatContiguousRun(const MountedVolume& volume, std::uint32_t cluster, std::uint64_t byteLimit);

// Whether the allocation bitmap marks a cluster free (its bit, cluster - 2,
// is clear). Clusters 0 and 1 and clusters beyond the volume are never free;
// without a bitmap (a volume marked damaged) or beyond its end every
// cluster is.
bool exfatIsClusterFree(const MountedVolume& volume, std::uint64_t cluster);

}  // namespace orvicel
