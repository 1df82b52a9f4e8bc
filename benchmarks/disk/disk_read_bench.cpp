// Sequential reading of an image through readSectors (mounted as an image
// file, deviceLock and all), against plain read() of the same file in the
// same 1 MiB requests.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "benchmarks/support/benchmark_data.h"
#include "benchmarks/support/plain_read_limit.h"
#include "disk/disk_source.h"
#include "disk/mount.h"
#include "platform/page_memory.h"

namespace orvicel {
namespace {

constexpr uint64_t imageBytes = uint64_t{1} << 30;
constexpr std::size_t requestBytes = std::size_t{1} << 20;
constexpr std::uint32_t sectorBytes = 512;
constexpr std::uint32_t requestSectors = requestBytes / sectorBytes;

void readSectorsSequential(benchmark::State& state) {
  const auto image = bench::benchmarkDataFile("sequential-1GiB.img", imageBytes);
  const double limit = bench::plainReadBytesPerSecond(image, requestBytes);
  if (mountVolume(-1, 0, MountLoad::kindOnly, image.u16string(), 0, noSector, false, nullptr, FsKind::detect) != 1) {
    state.SkipWithError("cannot mount the image");
    return;
  }
  const platform::PageMemory buffer = platform::PageMemory::allocate(requestBytes);
  const auto request = buffer.bytes().first(requestBytes);
  bench::runAgainstPlainRead(state, imageBytes, limit, [&] {
    for (uint64_t lba = 0; lba < imageBytes / sectorBytes; lba += requestSectors) {
      if (readSectors(lba, request, requestSectors) != readOk) return false;
    }
    return true;
  });
  closeSource();
}
BENCHMARK(readSectorsSequential)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel
