// How the tests hand an inspector a run of clusters: read from the mounted
// volume as the scan reads them, with the extra sectors the inspector asks
// for behind them (zeros past the last cluster); and a mapping's progress
// that nobody watches.
#pragma once

#include <cstdint>

#include "disk/mounted_volume.h"
#include "filesystems/free_space/free_space_inspector.h"

namespace orvicel::test {

void inspectClusters(FreeSpaceInspector& inspector, const MountedVolume& volume, std::uint64_t firstCluster,
                     std::uint64_t clusterCount);

// Mapping progress no window shows.
class UnwatchedMapping final : public FreeSpaceMappingProgress {
 public:
  void mappingFreeSpace(std::uint32_t) override {}
};

}  // namespace orvicel::test
