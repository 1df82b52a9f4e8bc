/*
 * Reads runs of a file's clusters so that no stale buffer bytes reach a writer.
 * readClustersZeroFilled asks the device only for the part of a run inside the data area.
 * settleClusterRead turns the device's sector counts into zero fill and an unreadable-byte count.
 * passSettledRead adds that count to the SaveOutcome, reports it, and hands the chunk to the
 * ChunkWriter. isDataCluster and chunkClusters bound which clusters, and how many at once, a
 * caller reads.
 */
#include "filesystems/filedata/cluster_reads.h"

#include "filesystems/filedata/entry_save.h"

#include <algorithm>
#include <cstring>

#include "disk/mounted_volume.h"
#include "disk/sector_buffers.h"

namespace orvicel {
namespace {

// FAT and exFAT number their data clusters from 2, so anything below cannot hold file data.
constexpr std::uint64_t firstDataCluster = 2;

void zeroFrom(std::span<std::byte> buffer, std::uint64_t from, std::uint64_t to) {
  if (from < to) std::memset(buffer.data() + from, 0, static_cast<std::size_t>(to - from));
}

}  // namespace

ClusterRead settleClusterRead(ReadOutcome result, const SectorReadInfo& info, std::uint64_t sectorBytes,
                              std::uint64_t readBytes, std::span<std::byte> buffer, std::uint64_t usefulBytes) {
  // Clamped to the buffer so the zero fill below never writes past its end.
  usefulBytes = std::min<std::uint64_t>(usefulBytes, buffer.size());
  const std::uint64_t delivered =
      std::min<std::uint64_t>({std::uint64_t{info.sectorsValid} * sectorBytes, readBytes, usefulBytes});
  // Example with 512-byte sectors, 4096 useful and read bytes and 6 valid sectors: delivered is
  // 3072, so bytes 3072 to 4096 become zeros.
  zeroFrom(buffer, delivered, usefulBytes);
  // Failed sectors inside the delivered span are counted too, capped at what was delivered.
  // Continuing the example, 2 unreadable sectors add 1024, giving 4096 - 3072 + 1024 = 2048
  // unreadable bytes.
  const std::uint64_t failedInside = std::min<std::uint64_t>(std::uint64_t{info.sectorsUnreadable} * sectorBytes, delivered);
  return {usefulBytes - delivered + failedInside, result == ReadOutcome::deviceGone};
}

bool isDataCluster(const MountedVolume& volume, const ChainAccess& access, std::uint64_t cluster) {
  // The end-of-chain bound keeps a chain marker value from being taken as a cluster number.
  return cluster >= firstDataCluster && cluster <= volume.lastCluster && cluster < access.endOfChainBound();
}

std::uint32_t chunkClusters(const MountedVolume& volume, std::uint32_t clusterBytes) {
  const std::size_t chunk = volume.source->readChunkBytes();
  // A 1 MiB chunk with 32 KiB clusters gives 32; a cluster larger than the chunk still gives 1, so
  // each read makes progress.
  return static_cast<std::uint32_t>(std::max<std::size_t>(1, chunk / clusterBytes));
}

ClusterRead readClustersZeroFilled(const MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry, std::uint64_t cluster,
                                   std::uint32_t count, std::uint64_t bytesLeft, std::span<std::byte> buffer,
                                   std::uint64_t usefulBytes) {
  // Only the clusters that lie in the data area are read.
  std::uint32_t inside = 0;
  // A start outside the data area reads nothing, and the result stays unreadable, so every useful
  // byte becomes zeros. Example: cluster 98, count 5, lastCluster 100 gives inside 3.
  if (isDataCluster(volume, access, cluster)) {
    inside = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, volume.lastCluster - cluster + 1));
  }
  SectorReadInfo info;
  ReadOutcome result = ReadOutcome::unreadable;
  if (inside > 0) result = access.readFileClusters(volume, entry, cluster, inside, bytesLeft, buffer, info);

  // A zero sectorsPerCluster yields sectorBytes 0, so settle counts nothing as delivered and
  // zero-fills all useful bytes.
  const std::uint64_t sectorBytes = volume.sectorsPerCluster == 0 ? 0 : volume.bytesPerCluster / volume.sectorsPerCluster;
  // readBytes covers only the clusters actually asked for, so clusters past the last one count as
  // not delivered.
  return settleClusterRead(result, info, sectorBytes, std::uint64_t{inside} * volume.bytesPerCluster, buffer,
                           usefulBytes);
}

bool passSettledRead(const ClusterRead& read, ChunkWriter& writer, const ChunkDestination& to, const ScanEntry& entry,
                     std::span<const std::byte> chunk, std::uint64_t fileSize, SaveOutcome& outcome) {
  // Reported at the offset where this chunk starts, before bytesPassed grows by it.
  if (read.unreadableBytes != 0) {
    outcome.unreadableBytes += read.unreadableBytes;
    reportUnreadable(to, entry, outcome.bytesPassed, read.unreadableBytes);
  }
  // A lost device ends the file before the chunk is written, but its unreadable bytes are already
  // counted.
  if (read.deviceLost) {
    outcome.end = SaveEnd::deviceLost;
    return false;
  }
  if (!writer.writeRecoveredChunk(to, chunk, fileSize)) {
    outcome.end = SaveEnd::writerEnded;
    return false;
  }
  // bytesPassed grows only after the writer accepted the chunk.
  outcome.bytesPassed += chunk.size();
  return true;
}

}  // namespace orvicel
