/*
 * Loads a FAT folder's slots into a DirHandle's folder buffer. A usable chain is read along the
 * FAT; otherwise fatScanDirLength probes the clusters that follow the start for slots that look
 * like folder entries, and that many clusters are read contiguously. The fixed FAT12/16 root is
 * read as the sectors between the root and the data area. Each buffer is zeroed first, so a read
 * that fails leaves a zero first byte, which ends a folder walk.
 */
#include "filesystems/fat/fat_directory_load.h"

#include <algorithm>
#include <cstring>

#include "core/activity_table.h"
#include "core/ceil_div.h"
#include "core/little_endian.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_chain.h"
#include "filesystems/fat/fat_dir_slot.h"

namespace orvicel {
namespace {

// Added to each estimate beyond the last plausible slot.
constexpr std::uint32_t estimateSlackBytes = 512;
// A chain this many bytes long or longer is not read along the FAT; the folder is estimated by
// scanning instead.
constexpr std::uint64_t longestChainRead = 0x18000000;

const std::uint8_t* bytesOf(std::span<std::byte> buffer) {
  return reinterpret_cast<const std::uint8_t*>(buffer.data());
}

// A slot that may belong to folder data read without a chain.
bool acceptableSlot(FatSlot slot, std::uint64_t lastCluster) {
  // A zero first byte ends a folder, so nothing after it counts as folder data.
  if (slot[0] == 0 || !isValidFatDirEntry(slot)) return false;
  if (isLongNameSlot(slot)) return true;
  // An attribute above 0x3F has bits that no 8.3 entry has, and a first cluster past the volume
  // cannot be real.
  return slot[11] <= 0x3F && fatSlotFirstCluster(slot) <= lastCluster;
}

// Zeroed, so that what a failed read leaves ends the walk there.
void prepareFolderBuffer(DirHandle& handle, std::uint32_t bytes, std::uint32_t bufferBytes) {
  // Zero-filled to bufferBytes, which may exceed the size when whole clusters are read.
  handle.folder.assign(bufferBytes, 0);
  handle.size = bytes;
}

}  // namespace

int isDirectoryCluster(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> work) {
  const ActivityScope activity{ActivityId::isDirectoryCluster};
  // The work buffer must hold at least one source sector.
  if (cluster < 2 || cluster > volume.lastCluster || work.size() < volume.source->sourceBytesPerSector()) return 0;
  if (readClusterSector(volume, cluster, work) != ReadOutcome::read) return 0;
  const std::uint8_t* sector = bytesOf(work);
  // A first slot whose attribute is exactly 0x08 is a volume label; it is accepted only with a
  // zero cluster (both halves) and a zero size.
  if (sector[11] == 0x08) {
    return loadLittleEndian<std::uint16_t>(sector + 20) == 0 && loadLittleEndian<std::uint16_t>(sector + 26) == 0 &&
                   loadLittleEndian<std::uint32_t>(sector + 28) == 0
               ? 1
               : 0;
  }
  // Otherwise slot 0 must begin with "." and slot 1 (byte 32) with "..".
  return sector[0] == '.' && sector[32] == '.' && sector[33] == '.' ? 1 : 0;
}

std::uint32_t fatScanDirLength(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> work) {
  const ActivityScope activity{ActivityId::fatScanDirLength};
  const std::uint32_t clusterBytes = volume.bytesPerCluster;
  if (cluster < 2 || cluster > volume.lastCluster || clusterBytes == 0) return estimateSlackBytes;
  std::uint64_t accepted = 0;
  // Reads clusters in order on disk, not along the FAT, until the scan reaches fatMaxFolderBytes.
  for (std::uint64_t at = cluster; at <= volume.lastCluster && accepted < fatMaxFolderBytes; at += 2) {
    // Only the last cluster of the volume is read alone.
    const std::uint32_t count = at + 1 <= volume.lastCluster ? 2 : 1;
    const std::size_t bytes = std::size_t{count} * clusterBytes;
    if (work.size() < bytes || readClusters(volume, at, work.first(bytes), count) != ReadOutcome::read) break;
    const std::uint8_t* data = bytesOf(work);
    for (std::size_t offset = 0; offset < bytes; offset += fatSlotBytes) {
      if (!acceptableSlot(FatSlot(data + offset, fatSlotBytes), volume.lastCluster)) {
        // Rounds the accepted bytes up to whole clusters: with 4096-byte clusters, 8192 accepted
        // and a bad slot at offset 96 give 8288, then 12288, and 12800 once the slack is added.
        const std::uint64_t whole = (accepted + offset + clusterBytes - 1) / clusterBytes * clusterBytes;
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(whole + estimateSlackBytes, fatMaxFolderBytes));
      }
    }
    accepted += bytes;
  }
  // Reached when every slot was acceptable, or when a read failed or the work buffer was too
  // small.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(accepted + estimateSlackBytes, fatMaxFolderBytes));
}

std::uint32_t fatLoadDirectory(const MountedVolume& volume, std::uint32_t cluster, DirHandle& handle) {
  const ActivityScope activity{ActivityId::fatLoadDirectory};
  const std::uint32_t clusterBytes = volume.bytesPerCluster;
  if (cluster < 2 || cluster > volume.lastCluster || clusterBytes == 0) return 0;
  const std::uint64_t chain = fatChainLength(volume, cluster);
  // A chain length of 0 means a free entry inside the chain (or no chain), so the scan is used.
  if (chain != 0 && chain < longestChainRead) {
    // A longer chain is read only up to fatMaxFolderBytes (2,097,152 bytes).
    const auto bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(chain, fatMaxFolderBytes));
    prepareFolderBuffer(handle, bytes, bytes);
    // The outcome is ignored; bytes that were not read stay zero.
    readClusterChain(volume, cluster, std::as_writable_bytes(std::span(handle.folder)), bytes);
    return bytes;
  }
  const std::uint32_t bytes = fatScanDirLength(volume, cluster, handle.workBuffer());
  const std::uint64_t clustersLeft = volume.lastCluster - cluster + 1;
  // For example, 12800 bytes of 4096-byte clusters need 4 clusters, unless fewer remain before the
  // volume's end.
  const auto clusters =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(ceilDiv(bytes, clusterBytes), clustersLeft));
  // With 4 clusters the buffer is 16384 bytes long, but only the first 12800 are reported; with 2
  // clusters left, both are 8192.
  const std::uint32_t readable = std::min(bytes, clusters * clusterBytes);
  prepareFolderBuffer(handle, readable, clusters * clusterBytes);
  // The outcome is ignored, as in the chain case above.
  readClusters(volume, cluster, std::as_writable_bytes(std::span(handle.folder)), clusters);
  return readable;
}

std::uint32_t fatLoadFixedRoot(const MountedVolume& volume, DirHandle& handle) {
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  // The fixed root lies between rootDirSector and firstDataSector; without that gap there is
  // nothing to read.
  if (volume.firstDataSector <= volume.rootDirSector || sectorBytes == 0) return 0;
  // For example, 32 sectors of 512 bytes give 16384 bytes (512 slots); the count is capped at
  // fatMaxFolderBytes.
  const std::uint64_t sectors =
      std::min<std::uint64_t>(volume.firstDataSector - volume.rootDirSector, fatMaxFolderBytes / sectorBytes);
  const auto bytes = static_cast<std::uint32_t>(sectors * sectorBytes);
  prepareFolderBuffer(handle, bytes, bytes);
  volume.source->readSectors(volume.rootDirSector, std::as_writable_bytes(std::span(handle.folder)),
              static_cast<std::uint32_t>(sectors));
  return bytes;
}

}  // namespace orvicel
