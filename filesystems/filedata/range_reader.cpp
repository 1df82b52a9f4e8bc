/*
 * Reads byte ranges of an entry's data, either by following its clusters or, for a carved entry,
 * by reading sectors in order from where its data starts. readChainFileRange sizes a vector to the
 * clamped range and fills it through readChainFileRangeInto. readChainFileRangeInto checks the
 * entry, offset and first cluster, then hands the copy to a short-lived RangeCopy. RangeCopy walks
 * the clusters from the file's start, reads runs of them into a work buffer and copies the overlap
 * with the range. readCarvedRange reads sectors in batches through a local 32 KiB buffer.
 */
#include "filesystems/filedata/range_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/byte_buffer.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/cluster_reads.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/filedata/unchained_layout.h"
#include "filesystems/filedata/work_buffer.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

// The size of readCarvedRange's local buffer, or one sector if a sector is larger. With 512-byte
// sectors, a batch is 64 sectors.
constexpr std::size_t carvedReadBytes = 32 * 1024;

// Walks an entry's clusters from the start of the file and copies the
// bytes of [offset, end) out of them.
class RangeCopy {
 public:
  RangeCopy(const MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry, std::uint64_t size,
            std::span<std::byte> work)
      : volume_(volume), access_(access), entry_(entry), size_(size), clusterBytes_(volume.bytesPerCluster),
        work_(work) {}

  // Bytes copied into `out` (which holds end - offset bytes).
  std::uint64_t copy(std::uint64_t offset, std::uint64_t end, std::span<std::byte> out) {
    if (!prepareWork(end - offset)) return 0;
    const FreeEntryRule rule = FreeEntryRule::endsChain;
    // The choice between the chain and the unchained layout is made once. The same successor
    // lambda serves both the skip loop and collectRun.
    const bool chained = access_.followsChain(entry_);
    UnchainedLayout unchained(volume_, access_, entry_);
    auto successor = [&](std::uint64_t cluster) {
      return chained ? access_.successor(volume_, entry_, cluster, rule, unchained) : unchained.successor(cluster);
    };

    std::uint64_t cluster = entry_.firstCluster.get();
    std::uint64_t position = 0;  // file offset of `cluster`
    // The clusters wholly in front of the range are only walked past.
    while (position + clusterBytes_ <= offset) {
      // A non-data cluster before the range means none of it can be reached, so nothing is copied.
      if (!isDataCluster(volume_, access_, cluster)) return 0;
      cluster = successor(cluster);
      position += clusterBytes_;
    }
    std::uint64_t copied = 0;
    // Example with 4096-byte clusters, offset 10000 and end 20000: the skip loop stops at position
    // 8192. This loop first asks for ceilDiv(11808, 4096) = 3 clusters and copies from work byte
    // 1808 into out byte 0.
    while (position < end && isDataCluster(volume_, access_, cluster)) {
      const std::uint32_t wanted =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(workClusters_, ceilDiv(end - position, clusterBytes_)));
      const ClusterRun run = collectRun(volume_, access_, cluster, wanted, successor);
      // Cuts the run at the file's size, so the tail of the last cluster past the end is not
      // copied. position < end <= size keeps this above zero.
      const std::uint64_t runBytes = std::min<std::uint64_t>(std::uint64_t{run.count} * clusterBytes_, size_ - position);
      const ClusterRead read =
          readClustersZeroFilled(volume_, access_, entry_, cluster, run.count, size_ - position, work_, runBytes);
      // A run with unreadable bytes or a lost device is not copied. The result stops at the bytes
      // copied before it.
      if (read.unreadableBytes != 0 || read.deviceLost) break;
      const std::uint64_t from = std::max(position, offset);
      const std::uint64_t to = std::min(position + runBytes, end);
      std::memcpy(out.data() + (from - offset), work_.data() + (from - position), static_cast<std::size_t>(to - from));
      // The copied pieces are contiguous from offset, so the count is where the last piece ended.
      copied = to - offset;
      position += runBytes;
      cluster = run.next;
    }
    return copied;
  }

 private:
  // Decides how many clusters one read may fill. False means no cluster fits, which stops the copy
  // before any read.
  bool prepareWork(std::uint64_t rangeBytes) {
    if (clusterBytes_ == 0) return false;
    if (work_.size() < clusterBytes_) {
      // The range may start inside a cluster: one more than it covers.
      const std::uint64_t clusters =
          std::min<std::uint64_t>(chunkClusters(volume_, clusterBytes_), ceilDiv(rangeBytes, clusterBytes_) + 1);
      // own_ holds the storage that work_ then points at. It lives as long as this RangeCopy,
      // which lasts only for one copy call. Example: a 5000-byte range starting at byte 4000 of a
      // 4096-byte cluster touches ceilDiv(5000, 4096) + 1 = 3 clusters.
      own_ = WorkBuffer(static_cast<std::size_t>(clusters * clusterBytes_));
      work_ = own_.bytes();
    }
    workClusters_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(work_.size() / clusterBytes_,
                                                                       std::numeric_limits<std::uint32_t>::max()));
    return workClusters_ != 0;
  }

  const MountedVolume& volume_;
  const ChainAccess& access_;
  const ScanEntry& entry_;
  const std::uint64_t size_;
  const std::uint32_t clusterBytes_;
  std::span<std::byte> work_;
  WorkBuffer own_;
  std::uint32_t workClusters_ = 0;
};

}  // namespace

std::size_t readCarvedRange(MountedVolume& volume, CarvedFileData& carved, const ScanEntry& entry, std::uint64_t offset,
                            std::span<std::byte> destination) {
  const std::uint64_t size = entry.size.get();
  // An offset at or past the entry's size reads nothing.
  if (offset >= size) return 0;
  const std::uint64_t wanted = std::min<std::uint64_t>(destination.size(), size - offset);
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  if (sectorBytes == 0) return 0;
  const std::uint64_t start = carved.rawEntryStartSector(entry);
  const std::uint64_t lastSector = volume.lastSector;
  const WorkBuffer local(std::max<std::size_t>(carvedReadBytes, sectorBytes));
  if (local.empty()) return 0;
  // At least 1, since the buffer holds at least one sector.
  const std::uint32_t batchLimit = static_cast<std::uint32_t>(local.bytes().size() / sectorBytes);

  std::uint64_t copied = 0;
  while (copied < wanted) {
    const std::uint64_t position = offset + copied;
    // Splits the position into a sector and a byte within it. With 512-byte sectors, position 1300
    // is sector 2, byte 276.
    const std::uint64_t within = position % sectorBytes;
    const std::uint64_t relative = position / sectorBytes;
    // Stops rather than let start + relative wrap around.
    if (relative > std::numeric_limits<std::uint64_t>::max() - start) break;
    const std::uint64_t lba = start + relative;
    if (lastSector != noSector && lba > lastSector) break;
    // Sectors needed to cover what is left from the byte within. Example: byte 276 with 1000 bytes
    // left needs ceilDiv(1276, 512) = 3 sectors.
    std::uint64_t count = std::min<std::uint64_t>(batchLimit, ceilDiv(within + wanted - copied, sectorBytes));
    if (lastSector != noSector) count = std::min(count, lastSector - lba + 1);
    SectorReadInfo info;
    // A failed read, or one with fewer valid sectors than asked, ends the copy. None of that batch
    // is copied.
    if (volume.source->readSectors(lba, local.bytes(), static_cast<std::uint32_t>(count), &info) != ReadOutcome::read ||
        info.sectorsValid < count) {
      break;
    }
    // Drops the leading bytes before the position. After the first batch the position is
    // sector-aligned, so within is 0.
    const std::uint64_t piece = std::min(count * sectorBytes - within, wanted - copied);
    std::memcpy(destination.data() + copied, local.bytes().data() + within, static_cast<std::size_t>(piece));
    copied += piece;
  }
  return static_cast<std::size_t>(copied);
}

std::size_t readChainFileRangeInto(MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry,
                                   std::uint64_t offset, std::span<std::byte> destination, std::span<std::byte> work) {
  // Carved entries have no cluster chain and are read by readCarvedRange instead.
  if (destination.empty() || entry.kind == entryKindCarved) return 0;
  const std::uint64_t size = access.dataSize(entry);
  if (offset >= size) return 0;
  const std::uint64_t end = offset + std::min<std::uint64_t>(destination.size(), size - offset);
  const std::uint64_t first = entry.firstCluster.get();
  // Cluster 0, or one at or past the access's bound, names no data.
  if (first == 0 || first >= access.clusterBound()) return 0;
  return static_cast<std::size_t>(RangeCopy(volume, access, entry, size, work).copy(offset, end, destination));
}

std::vector<std::byte> readChainFileRange(MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry,
                                          std::uint64_t offset, std::uint64_t length, std::span<std::byte> work) {
  if (length == 0 || entry.kind == entryKindCarved) return {};
  const std::uint64_t size = access.dataSize(entry);
  if (offset >= size) return {};
  std::vector<std::byte> bytes;
  if (!allocateExactly(bytes, std::min(length, size - offset))) return {};
  // Shrinks the vector to the bytes actually copied, so a short read gives a shorter result.
  bytes.resize(readChainFileRangeInto(volume, access, entry, offset, bytes, work));
  return bytes;
}

}  // namespace orvicel
