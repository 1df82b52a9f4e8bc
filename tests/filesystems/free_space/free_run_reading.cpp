/*
 * Feeds a free-space inspector one run of clusters read from the mounted volume, followed by the
 * extra sectors the inspector asks for. It then calls inspectRun with the run's first cluster,
 * cluster count, first sector and bytes.
 */
#include "tests/filesystems/free_space/free_run_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "disk/cluster_chain.h"

namespace orvicel::test {

void inspectClusters(FreeSpaceInspector& inspector, const MountedVolume& volume, std::uint64_t firstCluster,
                     std::uint64_t clusterCount) {
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  const std::uint64_t extraBytes = std::uint64_t{inspector.extraSectors()} * volume.source->sourceBytesPerSector();
  // Extra sectors are rounded up to whole clusters for the read. With 4096-byte clusters, one
  // 512-byte sector needs one extra cluster, and only its first 512 bytes are handed on. Clusters
  // past lastCluster are not read, so that part of the zero-filled buffer stays zeros.
  const std::uint64_t extraClusters = (extraBytes + clusterBytes - 1) / clusterBytes;
  const std::uint64_t readable = std::min(clusterCount + extraClusters, volume.lastCluster + 1 - firstCluster);
  std::vector<std::byte> bytes(static_cast<std::size_t>((clusterCount + extraClusters) * clusterBytes));
  ASSERT_EQ(readClusters(volume, firstCluster, std::span(bytes).first(static_cast<std::size_t>(readable * clusterBytes)),
                         static_cast<std::uint32_t>(readable)),
            ReadOutcome::read);
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(clusterCount * clusterBytes + extraBytes));
  std::memcpy(plain.data(), bytes.data(), plain.size());
  FreeRun run;
  run.firstCluster = firstCluster;
  run.clusterCount = clusterCount;
  run.firstSector = volume.clusterBase + firstCluster * volume.sectorsPerCluster;
  run.bytes = plain;
  inspector.inspectRun(run);
}

}  // namespace orvicel::test
