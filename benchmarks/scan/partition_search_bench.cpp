// The partition search of a page-cached 1 GiB disk image
// (make_partition_search_image.sh: a FAT32 volume over noise, an NTFS
// volume at the end without its boot sector), DEEP and FAST, read through
// the opened source as the program reads a disk, against plain read() of
// the same image in the search's chunk size. FAST's figure is the disk's
// bytes over its time: how much faster it gets through the disk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "benchmarks/support/benchmark_data.h"
#include "benchmarks/support/plain_read_limit.h"
#include "disk/disk_source.h"
#include "disk/partitions/source_sectors.h"
#include "scan/partition_search/partition_search.h"

namespace orvicel {
namespace {

class IgnoredEvents : public PartitionSearchEvents {
 public:
  void partitionListed(const VolumeRecord&, std::size_t) override {}
  void listFull(const VolumeRecord&) override {}
  void sectorPassStarting(std::uint64_t) override {}
  void progress(std::uint64_t, std::uint64_t) override {}
  void searchEnded(PartitionSearchEnd, std::uint64_t) override {}
};

std::filesystem::path diskImage() {
  return bench::benchmarkDataFileMadeBy("partition-search-1GiB.img", [](const std::filesystem::path& made) {
    const std::uint64_t mebibytes = bench::inputSize(1024, 1, 64);
    return bench::runTool({ORVICEL_MAKE_PARTITION_SEARCH_IMAGE, made.string(), std::to_string(mebibytes)});
  });
}

void searchImage(benchmark::State& state, PartitionSearchDepth depth) {
  const std::filesystem::path image = diskImage();
  const std::uint64_t imageBytes = std::filesystem::file_size(image);
  const PartitionSearchSetup setup;
  const double limit = bench::plainReadBytesPerSecond(image, setup.chunkBytes);
  DiskSource source;
  if (source.openDeviceSource(image.u16string(), platform::DeviceAccess::readOnly) != SourceOpening::opened) {
    state.SkipWithError("cannot open the image");
    return;
  }
  SourceSectors disk(source);
  std::size_t found = 0;
  bench::runAgainstPlainRead(state, imageBytes, limit, [&] {
    IgnoredEvents events;
    PartitionSearchControl control;
    PartitionSearch search(disk, setup, events, control);
    search.setDepth(depth);
    const bool finished = search.run() == PartitionSearchEnd::finished;
    found = search.snapshot().found.size();
    return finished;
  });
  state.counters["partitions_found"] = static_cast<double>(found);
  source.closeSource();
}

void deepDetect(benchmark::State& state) { searchImage(state, PartitionSearchDepth::deep); }
void fastDetect(benchmark::State& state) { searchImage(state, PartitionSearchDepth::fast); }
BENCHMARK(deepDetect)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(fastDetect)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel
