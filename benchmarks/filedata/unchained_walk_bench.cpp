// Walking a deleted file's clusters when no chain says where they lie: from
// a free first cluster to the volume's end, around the clusters live files
// hold, on the FAT32 and exFAT fixtures made around live files. Measures
// the walk alone (the tables are in memory), clusters per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "disk/mount.h"
#include "filesystems/exfat/exfat_file_data.h"
#include "filesystems/fat/fat_chain_access.h"
#include "filesystems/filedata/unchained_layout.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// The first data cluster no file holds, as a deleted file's first cluster.
ScanEntry deletedEntryAtFirstFreeCluster(const MountedVolume& volume, const ChainAccess& access) {
  for (std::uint64_t cluster = 2; cluster <= volume.lastCluster; ++cluster) {
    if (access.holdsCluster(volume, cluster)) continue;
    ScanEntry entry{};
    entry.firstCluster.set(static_cast<std::uint32_t>(cluster));
    entry.deleted = 1;
    return entry;
  }
  throw std::runtime_error("the fixture has no free cluster");
}

void walkToTheVolumesEnd(benchmark::State& state, const char* fixture, const ChainAccess& access) {
  MountedVolume& volume = test::testDisk().volume;
  if (!mountVolume(volume, {.where = {.imagePath = test::toUtf16(test::fixtureImage(fixture))}}).mounted) {
    state.SkipWithError("the fixture does not mount");
    return;
  }
  const ScanEntry entry = deletedEntryAtFirstFreeCluster(volume, access);
  std::uint64_t steps = 0;
  for (auto _ : state) {
    UnchainedLayout layout(volume, access, entry);
    for (std::uint64_t cluster = entry.firstCluster.get(); cluster <= volume.lastCluster; ++steps)
      cluster = layout.successor(cluster);
    benchmark::DoNotOptimize(steps);
  }
  state.counters["clusters/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

void fat32AroundLive(benchmark::State& state) { walkToTheVolumesEnd(state, "fat32-around-live", fatChainAccess()); }
void exfatAroundLive(benchmark::State& state) { walkToTheVolumesEnd(state, "exfat-around-live", exfatChainAccess()); }

BENCHMARK(fat32AroundLive);
BENCHMARK(exfatAroundLive);

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
