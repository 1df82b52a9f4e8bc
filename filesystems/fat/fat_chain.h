// The chains of a FAT volume: its FAT's entries as stored, and the walks
// along them that the FAT readers, its folder loading and its file data
// take. Each takes the volume it works on; the FAT is the one the mount
// read into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "disk/disk_source.h"
#include "disk/mounted_volume.h"

namespace orvicel {

// FAT end marks, after the entry is widened to 28 bits: 0x0FFFFFF8 and above.
inline constexpr std::uint32_t fatEndOfChain = 0x0FFFFFFF;
inline constexpr std::uint32_t fatNoChain = 0xFFFFFFFF;  // the volume has no FAT chains
constexpr bool isFatEndMark(std::uint64_t cluster) { return cluster >= 0x0FFFFFF8; }

// The FAT entry of a cluster as stored (FAT12: 12 bits, FAT16: 16,
// FAT32: low 28 bits, exFAT: 32); empty without a FAT or beyond it.
std::optional<std::uint32_t> fatEntry(const MountedVolume& volume, std::uint64_t cluster);

// The next cluster of a chain: an end mark (fatEndOfChain) beyond the last
// cluster, fatNoChain on volumes without FAT chains, cluster + 1 without a
// FAT in memory (a damaged volume: files taken as contiguous). FAT12 and
// FAT16 end marks are widened to fatEndOfChain.
std::uint32_t nextFatCluster(const MountedVolume& volume, std::uint32_t cluster);

// The bytes a chain covers: each cluster counts once, and 512 bytes more
// when it ends at an end mark or loops back; a free entry (0) inside the
// chain makes it 0; a start that is itself an end mark gives 512. Clusters
// 0 and 1 and clusters beyond the volume start no chain (0).
std::uint64_t fatChainLength(const MountedVolume& volume, std::uint32_t cluster);

// How many clusters from `cluster` on follow each other directly in the
// chain without their bytes exceeding `byteLimit`.
std::uint32_t contiguousClusters(const MountedVolume& volume, std::uint32_t cluster, std::uint64_t byteLimit);

// Reads `byteCount` bytes of a chain (0: the chain's whole length) into the
// buffer, run by run. unreadable when the chain is shorter than byteCount,
// the buffer smaller, or a read fails; deviceGone when a device wait was
// ended. Bytes beyond the chain's last cluster are zeros.
ReadOutcome readClusterChain(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> buffer, std::uint64_t byteCount);

}  // namespace orvicel
