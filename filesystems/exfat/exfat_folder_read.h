// Reading exFAT folder and file data from the mounted volume: whole FAT
// chains, runs of clusters, folders whose chain is lost (their length
// estimated from what the clusters hold), and file clusters up to the
// file's end. Outcomes are those of readSectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_chain.h"
#include "filesystems/exfat/exfat_folder_buffer.h"

namespace orvicel {

// Folders are read whole into memory; longer chains are not believed.
inline constexpr std::uint64_t exfatMaxFolderBytes = 0x10000000;

// Where a folder's data lies. A folder listed by its cluster alone (the
// root, a folder id) is a FAT chain of unknown length; a folder found as an
// entry set brings its Stream Extension's allocation and DataLength.
struct ExfatFolderLocation {
  std::uint32_t firstCluster = 0;
  ExfatAllocation allocation = ExfatAllocation::fatChain;
  std::uint64_t dataLength = 0;  // 0: unknown
};

// A folder's data as read; owns its buffer.
struct ExfatFolderData {
  ExfatFolderBuffer buffer;
  std::uint32_t size = 0;        // bytes of folder data at the front of the buffer
  std::uint32_t arrayBytes = 0;  // size / 32 x 68: room for a record per slot

  std::span<const std::byte> bytes() const { return {buffer.data(), size}; }
};

// Reads a folder: contiguous data over its DataLength; a FAT chain whole
// when its length is known and below exfatMaxFolderBytes; otherwise (also
// when the volume has no FAT in memory, or the first cluster's FAT entry is
// free, so that no chain starts there) the
// clusters from the first one over the length exfatScanDirLength estimates
// (using `workBuffer`, at least one cluster). A folder with no data is
// empty (size 0) and reads as read; one that cannot be read is empty too.
ReadOutcome exfatLoadDirectory(const MountedVolume& volume, const ExfatFolderLocation& location, std::span<std::byte> workBuffer, ExfatFolderData& out);

// The length of a folder whose chain cannot be used: cluster by cluster
// from `cluster` while each is folder data (the first begins with a File
// entry, or the root's label, bitmap or up-case entry; a later one may also
// begin inside an entry set; every slot of a known type),
// rounded up to whole clusters, at most exfatMaxFolderBytes. `workBuffer`
// holds one cluster.
std::uint64_t exfatScanDirLength(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> workBuffer);

// Reads `byteCount` bytes of the FAT chain from `cluster` into the buffer,
// run by run; the chain must cover them.
ReadOutcome exfatReadClusterChain(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> buffer, std::uint64_t byteCount);

struct ExfatDirRead {
  ReadOutcome result = ReadOutcome::unreadable;
  std::uint64_t bytes = 0;  // bytes of folder data read
};

// Reads `count` consecutive clusters of folder data from `cluster`. Clusters
// above 64 KiB: the last is read in 64 KiB pieces only as far as its slots
// are folder entries (a huge cluster mostly holds nothing).
ExfatDirRead exfatReadDirClusters(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> buffer, std::uint32_t count);

// Reads `count` consecutive clusters of file data from `cluster`, but no
// sector past the file's end (`bytesLeft` bytes of the file remain from
// `cluster` on). The buffer must hold min(count clusters, bytesLeft rounded
// up to sectors); whatever of it lies beyond that, up to count clusters, is
// zeroed. `info` (when given) tells, as readSectors does, how many of the
// sectors read hold data.
ReadOutcome exfatReadFileClusters(const MountedVolume& volume, std::uint64_t cluster, std::span<std::byte> buffer, std::uint32_t count,
                          std::uint64_t bytesLeft, SectorReadInfo* info = nullptr);

}  // namespace orvicel
