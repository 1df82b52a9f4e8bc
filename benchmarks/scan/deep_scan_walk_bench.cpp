// The deep scan's walk over a page-cached image whose every cluster is
// free, each run handed to a parse that only looks at every cache line
// once, against plain read() of the same file in the same 1 MiB runs
// ("vs_plain_read": 1.0 is as fast as read() alone). What the walk costs
// beyond reading is the hand-over of its runs between the reading thread
// and the parse: a parse that waits for each run to be asked for and read
// shows here, whatever the file systems' inspectors cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>

#include "benchmarks/support/benchmark_data.h"
#include "benchmarks/support/plain_read_limit.h"
#include "disk/source_with_volume.h"
#include "scan/deep/deep_scan.h"
#include "tests/scan/deep/quiet_deep_scan_events.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel {
namespace {

constexpr std::uint32_t sectorBytes = 512;
constexpr std::uint32_t clusterBytes = 4096;
constexpr std::uint64_t runBytes = std::uint64_t{1} << 20;
const std::uint64_t imageBytes = bench::inputSize(std::uint64_t{512} << 20, runBytes);
constexpr std::size_t cacheLineBytes = 64;

class EverythingFree final : public FreeSpaceInspector {
 public:
  explicit EverythingFree(std::uint64_t clusters) : clusters_(clusters) {}
  std::uint64_t prepare(FreeSpaceMappingProgress&) override { return clusters_; }
  bool isFree(std::uint64_t) const override { return true; }
  std::uint64_t largestRun() const override { return runBytes / clusterBytes; }
  void inspectRun(const FreeRun&) override {}

 private:
  std::uint64_t clusters_;
};

// Touches every cache line of a run, as the first look of a real parse
// does, and consumes the run.
class LineToucher final : public RawBufferScanner {
 public:
  std::uint64_t scanBuffer(std::uint64_t, std::span<const std::uint8_t> bytes) override {
    for (std::size_t at = 0; at < bytes.size(); at += cacheLineBytes) sum_ += bytes[at];
    benchmark::DoNotOptimize(sum_);
    return bytes.size() / sectorBytes;
  }
  void finishScan() override {}
  std::uint64_t itemsListed() const override { return 0; }

 private:
  std::uint64_t sum_ = 0;
};

void deepScanWalk(benchmark::State& state) {
  const auto image = bench::benchmarkDataFile("deep-scan-walk-512MiB.img", imageBytes);
  const double limit = bench::plainReadBytesPerSecond(image, runBytes);
  SourceWithVolume disk;
  if (disk.source.openDeviceSource(image.u16string(), platform::DeviceAccess::readOnly) != SourceOpening::opened) {
    state.SkipWithError("cannot open the image");
    return;
  }
  // One volume of 4 KiB clusters from the image's first sector on.
  MountedVolume& volume = disk.volume;
  volume.fsKind = FsKind::ntfs;
  test::bindFileSystemOfKind(volume);
  volume.sectorsPerCluster = clusterBytes / sectorBytes;
  volume.bytesPerCluster = clusterBytes;
  volume.lastCluster = imageBytes / clusterBytes - 1;
  volume.volumeSectors = imageBytes / sectorBytes;
  volume.lastSector = volume.volumeSectors - 1;

  EverythingFree inspector(imageBytes / clusterBytes);
  LineToucher carver;
  test::QuietDeepScanEvents events;
  bench::runAgainstPlainRead(state, imageBytes, limit, [&] {
    ScanControl control;
    DeepScanJob job{volume, control, inspector, carver, events, {}, nullptr, 0, std::nullopt};
    return runDeepScan(job) == DeepScanEnd::finished;
  });
}
BENCHMARK(deepScanWalk)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel
