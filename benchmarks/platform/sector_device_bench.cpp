// Sequential reading of an image through the sector device, against plain
// read() of the same file in the same chunks.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "benchmarks/support/benchmark_data.h"
#include "benchmarks/support/plain_read_limit.h"
#include "platform/page_memory.h"
#include "platform/sector_device.h"

namespace orvicel {
namespace {

// Each read asks for 1 MiB, the same chunk size the plain read() limit is measured with.
constexpr std::size_t chunkBytes = std::size_t{1} << 20;
const uint64_t imageBytes = bench::inputSize(uint64_t{256} << 20, chunkBytes);

void sectorDeviceSequentialRead(benchmark::State& state) {
  const auto image = bench::benchmarkDataFile("sequential-256MiB.img", imageBytes);
  const double limit = bench::plainReadBytesPerSecond(image, chunkBytes);
  auto opened = platform::openSectorDevice(image.u16string());
  // If the device fails to open, the benchmark is skipped rather than timing nothing.
  if (!opened.ok()) {
    state.SkipWithError("cannot open the image as a sector device");
    return;
  }
  platform::SectorDevice& device = *opened.value();
  // The reads land in page memory, and chunk is exactly its first chunkBytes bytes.
  const platform::PageMemory buffer = platform::PageMemory::allocate(chunkBytes);
  const auto chunk = buffer.bytes().first(chunkBytes);

  // One timed call reads the image from front to back, 256 reads for 256 MiB. It reports failure
  // on any error, or on any read that transfers fewer bytes than the chunk.
  bench::runAgainstPlainRead(state, imageBytes, limit, [&] {
    for (uint64_t offset = 0; offset < imageBytes; offset += chunkBytes) {
      const platform::IoStatus status = device.readAt(offset, chunk);
      if (!status.ok() || status.transferred != chunk.size()) return false;
    }
    return true;
  });
}
BENCHMARK(sectorDeviceSequentialRead)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel
