/*
 * Reads exFAT folder data whole into a pooled buffer, and reads file clusters up to a file's end.
 * exfatLoadDirectory picks the route. A contiguous folder with a known DataLength is read as one
 * run; otherwise the FAT chain is measured and read run by run. Without a usable chain,
 * exfatScanDirLength probes consecutive clusters for folder slots and exfatReadDirClusters reads
 * that many. On any outcome other than read, the folder's size is reset to 0, so stale bytes in a
 * kept buffer are never taken for folder data.
 */
#include "filesystems/exfat/exfat_folder_read.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/activity_table.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_entries.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {
namespace {

// Big clusters of folder data are read this much at a time.
constexpr std::uint64_t dirPieceBytes = 64 * 1024;
// A chain is read in runs of at most this many bytes (a single cluster may
// be larger).
constexpr std::uint64_t chainPieceBytes = 1024 * 1024;

std::uint64_t roundUp(std::uint64_t value, std::uint64_t unit) { return (value + unit - 1) / unit * unit; }

// Data clusters are numbered from 2, so 0, 1 and anything past lastCluster lie outside the volume.
bool isClusterInVolume(const MountedVolume& volume, std::uint64_t cluster) {
  return cluster >= 2 && cluster <= volume.lastCluster;
}

// Slots at the front of `data` whose types belong to folder data.
std::size_t leadingFolderSlots(std::span<const std::byte> data) {
  std::size_t slots = 0;
  // Only whole slots count, and the count stops at the first type that is not a folder entry.
  // Example: a 4096-byte cluster whose slot 10 has another type gives 10.
  for (std::size_t at = 0; at + exfat::slotBytes <= data.size(); at += exfat::slotBytes, ++slots) {
    if (!exfat::isFolderEntryType(static_cast<std::uint8_t>(data[at]))) break;
  }
  return slots;
}

// Folder data begins with an entry set, or (the root) with its label,
// bitmap or up-case entry.
bool beginsFolderData(std::span<const std::byte> cluster) {
  if (cluster.empty()) return false;
  const auto type = static_cast<std::uint8_t>(cluster[0]);
  return exfat::isFileEntry(type) || exfat::isLabelEntry(type) || type == exfat::bitmapEntry ||
         type == exfat::upcaseEntry;
}

bool allocateFolderBuffer(ExfatFolderData& out, std::uint64_t bytes) {
  out.buffer = ExfatFolderBuffer::take(static_cast<std::size_t>(bytes));
  return !out.buffer.empty();
}

// Reads DataLength rounded up to whole clusters, clipped to the clusters left before the volume's
// end and to the folder size limit. Example with 4096-byte clusters: DataLength 10000, first
// cluster 999 and lastCluster 1000 want 12288 bytes, but only 2 clusters remain, so 8192 are read.
ReadOutcome loadContiguousFolder(const MountedVolume& volume, const ExfatFolderLocation& location, ExfatFolderData& out) {
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  const std::uint64_t clustersLeft = volume.lastCluster - location.firstCluster + 1;
  const std::uint64_t wanted = roundUp(std::min(location.dataLength, exfatMaxFolderBytes), clusterBytes);
  const std::uint64_t bytes =
      std::min({wanted, clustersLeft * clusterBytes, exfatMaxFolderBytes / clusterBytes * clusterBytes});
  if (bytes == 0) return ReadOutcome::read;
  if (!allocateFolderBuffer(out, bytes)) return ReadOutcome::unreadable;
  const ReadOutcome result = readClusters(volume, location.firstCluster, out.buffer.bytes(), static_cast<std::uint32_t>(bytes / clusterBytes));
  out.size = static_cast<std::uint32_t>(bytes);
  return result;
}

ReadOutcome loadChainedFolder(const MountedVolume& volume, std::uint32_t firstCluster, std::span<std::byte> workBuffer,
                      ExfatFolderData& out) {
  // Without a FAT (a volume marked damaged) every chain would run on to the
  // volume's end, and a first cluster whose entry is free starts no chain (a
  // contiguous folder opened by its cluster alone, whose FAT entries are
  // unused, or a deleted one): the folder's own clusters tell its length.
  const bool chained = !volume.fat.empty() && exfatFatEntry(volume, firstCluster) != 0;
  // A chain length of 0, or one not below exfatMaxFolderBytes, is not trusted, and the folder is
  // then measured by its contents instead.
  const std::uint64_t length = chained ? exfatChainLength(volume, firstCluster, exfatMaxFolderBytes) : 0;
  if (length != 0 && length < exfatMaxFolderBytes) {
    if (!allocateFolderBuffer(out, length)) return ReadOutcome::unreadable;
    out.size = static_cast<std::uint32_t>(length);
    return exfatReadClusterChain(volume, firstCluster, out.buffer.bytes(), length);
  }
  const std::uint64_t estimate = exfatScanDirLength(volume, firstCluster, workBuffer);
  // When no cluster looks like folder data, the folder is empty and counts as read.
  if (estimate == 0) return ReadOutcome::read;
  if (!allocateFolderBuffer(out, estimate)) return ReadOutcome::unreadable;
  // The estimate is in whole clusters, so dividing gives the count; read.bytes may fall short of
  // it when a huge last cluster is only partly folder data.
  const ExfatDirRead read = exfatReadDirClusters(volume, firstCluster, out.buffer.bytes(),
                                                 static_cast<std::uint32_t>(estimate / volume.bytesPerCluster));
  out.size = static_cast<std::uint32_t>(read.bytes);
  return read.result;
}

}  // namespace

ReadOutcome exfatLoadDirectory(const MountedVolume& volume, const ExfatFolderLocation& location, std::span<std::byte> workBuffer, ExfatFolderData& out) {
  const ActivityScope activity{ActivityId::exfatLoadDirectory};
  out = ExfatFolderData{};
  // A zero cluster size or a first cluster outside the data area fails before any read.
  if (volume.bytesPerCluster == 0 || !isClusterInVolume(volume, location.firstCluster)) return ReadOutcome::unreadable;
  // A contiguous entry with DataLength 0 gives no length to trust, so it takes the chain route, as
  // a folder opened by id does.
  const ReadOutcome result = location.allocation == ExfatAllocation::contiguous && location.dataLength != 0
                         ? loadContiguousFolder(volume, location, out)
                         : loadChainedFolder(volume, location.firstCluster, workBuffer, out);
  // A kept buffer holds another folder's data where this read stopped.
  if (result != ReadOutcome::read) out.size = 0;
  // Room for one record per slot: e.g. 4096 bytes give 128 slots, and a failed read gives 0.
  out.arrayBytes = out.size / exfat::slotBytes * scanEntrySize;
  return result;
}

std::uint64_t exfatScanDirLength(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> workBuffer) {
  const ActivityScope activity{ActivityId::exfatScanDirLength};
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  if (clusterBytes == 0 || workBuffer.size() < clusterBytes) return 0;
  const std::span<std::byte> clusterData = workBuffer.first(static_cast<std::size_t>(clusterBytes));
  // Walks physically consecutive clusters, not the FAT. Example with 4096-byte clusters: a first
  // cluster of 128 folder slots accepts 4096; a next one that starts inside a set and holds 10
  // folder slots adds 320 and stops, so 4416 rounds up to 8192.
  std::uint64_t accepted = 0;
  for (std::uint64_t at = cluster; isClusterInVolume(volume, at) && accepted < exfatMaxFolderBytes; ++at) {
    if (readClusters(volume, at, clusterData, 1) != ReadOutcome::read) break;
    // An entry set may run on from one cluster into the next.
    const bool continues = at != cluster && exfat::isFolderEntryType(static_cast<std::uint8_t>(clusterData[0]));
    if (!continues && !beginsFolderData(clusterData)) break;
    const std::uint64_t folderDataBytes = leadingFolderSlots(clusterData) * std::uint64_t{exfat::slotBytes};
    accepted += folderDataBytes;
    if (folderDataBytes < clusterBytes) break;
  }
  return std::min(roundUp(accepted, clusterBytes), exfatMaxFolderBytes / clusterBytes * clusterBytes);
}

ReadOutcome exfatReadClusterChain(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> buffer, std::uint64_t byteCount) {
  const ActivityScope activity{ActivityId::exfatReadClusterChain};
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  if (clusterBytes == 0 || byteCount > buffer.size()) return ReadOutcome::unreadable;
  // The run cap never falls below one cluster, even for clusters larger than 1 MiB.
  const std::uint64_t pieceLimit = std::max(clusterBytes, chainPieceBytes);
  std::uint64_t done = 0;
  while (done < byteCount) {
    if (!isClusterInVolume(volume, cluster)) return ReadOutcome::unreadable;  // the chain is shorter than asked
    const std::uint64_t left = byteCount - done;
    const std::uint32_t run = exfatContiguousRun(volume, cluster, std::min(left, pieceLimit));
    if (run == 0) {
      // Less than a cluster left: the sectors that hold it go aside first,
      // as the buffer may end inside a sector.
      platform::PageMemory aside =
          platform::PageMemory::allocate(static_cast<std::size_t>(roundUp(left, volume.source->sourceBytesPerSector())));
      // Example with 512-byte sectors: 1808 bytes left give a 2048-byte aside, read as one cluster
      // limited to 1808 bytes, and only those 1808 are copied.
      const ReadOutcome result = aside.empty() ? ReadOutcome::unreadable : exfatReadFileClusters(volume, cluster, aside.bytes(), 1, left);
      if (result == ReadOutcome::read) std::memcpy(buffer.data() + done, aside.data(), static_cast<std::size_t>(left));
      return result;
    }
    const std::uint64_t runBytes = std::uint64_t{run} * clusterBytes;
    const ReadOutcome result =
        readClusters(volume, cluster, buffer.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(runBytes)), run);
    if (result != ReadOutcome::read) return result;
    done += runBytes;
    // The next run starts at the FAT successor of this run's last cluster; a successor outside the
    // data area fails the check at the top of the loop.
    if (done < byteCount) cluster = exfatFatEntry(volume, cluster + run - 1);
  }
  return ReadOutcome::read;
}

ExfatDirRead exfatReadDirClusters(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> buffer, std::uint32_t count) {
  const ActivityScope activity{ActivityId::exfatReadDirClusters};
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  if (count == 0 || clusterBytes == 0 || sectorBytes == 0 || std::uint64_t{count} * clusterBytes > buffer.size()) {
    return {ReadOutcome::unreadable, 0};
  }
  if (clusterBytes <= dirPieceBytes) {
    return {readClusters(volume, cluster, buffer, count), std::uint64_t{count} * clusterBytes};
  }
  // Example with 1 MiB clusters and count 3: 2 MiB are read whole. In the last cluster, a full
  // first piece adds 65536 and a second piece with 100 folder slots adds 3200 and stops, giving 2
  // MiB plus 68736.
  const std::uint64_t wholeBytes = std::uint64_t{count - 1} * clusterBytes;
  if (count > 1) {
    const ReadOutcome result = readClusters(volume, cluster, buffer, count - 1);
    if (result != ReadOutcome::read) return {result, 0};
  }
  // The last cluster is taken as cluster + count - 1, consecutive with the others; its first
  // sector anchors the piece reads.
  const auto lastSector = clusterToSector(volume, std::uint64_t{cluster} + count - 1);
  if (!lastSector) return {ReadOutcome::unreadable, wholeBytes};
  const auto pieceSectors = static_cast<std::uint32_t>(dirPieceBytes / sectorBytes);
  std::uint64_t accepted = 0;
  for (std::uint64_t piece = 0; piece < clusterBytes; piece += dirPieceBytes) {
    const std::span<std::byte> target =
        buffer.subspan(static_cast<std::size_t>(wholeBytes + piece), static_cast<std::size_t>(dirPieceBytes));
    const ReadOutcome result = volume.source->readSectors(*lastSector + piece / sectorBytes, target, pieceSectors);
    if (result != ReadOutcome::read) return {result, wholeBytes + accepted};
    const std::uint64_t folderDataBytes = leadingFolderSlots(target) * std::uint64_t{exfat::slotBytes};
    accepted += folderDataBytes;
    if (folderDataBytes < dirPieceBytes) break;
  }
  return {ReadOutcome::read, wholeBytes + accepted};
}

ReadOutcome exfatReadFileClusters(const MountedVolume& volume, std::uint64_t cluster, std::span<std::byte> buffer, std::uint32_t count,
                          std::uint64_t bytesLeft, SectorReadInfo* info) {
  const ActivityScope activity{ActivityId::exfatReadFileClusters};
  if (info != nullptr) *info = {};
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  // This rejects runs that would pass the volume's end: with cluster at lastCluster, only count 1
  // passes.
  if (count == 0 || sectorBytes == 0 || !isClusterInVolume(volume, cluster) ||
      count - 1 > volume.lastCluster - cluster) {
    return ReadOutcome::unreadable;
  }
  const std::uint64_t clusterSpan = std::uint64_t{count} * volume.bytesPerCluster;
  // Example with 512-byte sectors and 4 clusters of 4096 bytes: bytesLeft 5000 reads 5120 bytes,
  // and bytes 5120 to 16384 of a buffer that large are zeroed.
  const std::uint64_t wanted = roundUp(std::min(clusterSpan, bytesLeft), sectorBytes);
  if (wanted > buffer.size() || wanted / sectorBytes > std::numeric_limits<std::uint32_t>::max()) return ReadOutcome::unreadable;
  const std::size_t zeroEnd = static_cast<std::size_t>(std::min<std::uint64_t>(clusterSpan, buffer.size()));
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(wanted), buffer.begin() + static_cast<std::ptrdiff_t>(zeroEnd),
            std::byte{0});
  // bytesLeft 0 reads nothing but still zeroes the clusters' room and reports read.
  if (wanted == 0) return ReadOutcome::read;
  const auto sector = clusterToSector(volume, cluster);
  if (!sector) return ReadOutcome::unreadable;
  return volume.source->readSectors(*sector, buffer.first(static_cast<std::size_t>(wanted)),
                     static_cast<std::uint32_t>(wanted / sectorBytes), info);
}

}  // namespace orvicel
