// Sequential reading of an image through readSectors (mounted as an image
// file, deviceLock and all), against plain read() of the same file in the
// same 1 MiB requests; and the same through a sparse VMDK of a raw file,
// read by the program's own VixDiskLib layer, against plain read() of the
// raw file.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "benchmarks/support/benchmark_data.h"
#include "benchmarks/support/plain_read_limit.h"
#include "disk/disk_source.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "platform/page_memory.h"
#ifdef ORVICEL_QEMU_IMG
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "disk/vixdisk_library.h"
#include "disk/vmdk_source.h"
#endif

namespace orvicel {
namespace {

constexpr std::size_t requestBytes = std::size_t{1} << 20;
constexpr std::uint32_t sectorBytes = 512;
constexpr std::uint32_t requestSectors = requestBytes / sectorBytes;
const uint64_t imageBytes = bench::inputSize(uint64_t{1} << 30, requestBytes);

void readSectorsSequential(benchmark::State& state) {
  const auto image = bench::benchmarkDataFile("sequential-1GiB.img", imageBytes);
  const double limit = bench::plainReadBytesPerSecond(image, requestBytes);
  if (!mountVolume(test::testDisk().volume, {.where = {.imagePath = image.u16string()}, .load = MountLoad::kindOnly}).mounted) {
    state.SkipWithError("cannot mount the image");
    return;
  }
  const platform::PageMemory buffer = platform::PageMemory::allocate(requestBytes);
  const auto request = buffer.bytes().first(requestBytes);
  bench::runAgainstPlainRead(state, imageBytes, limit, [&] {
    for (uint64_t lba = 0; lba < imageBytes / sectorBytes; lba += requestSectors) {
      if (test::testDisk().source.readSectors(lba, request, requestSectors) != ReadOutcome::read) return false;
    }
    return true;
  });
  test::testDisk().source.closeSource();
}
BENCHMARK(readSectorsSequential)->UseRealTime()->Unit(benchmark::kMillisecond);

#ifdef ORVICEL_QEMU_IMG
// Drops a file's pages from the page cache, so that the next read builds
// them afresh. A file left in the cache by the program that wrote it can be
// held in small pages that read() copies out at half the speed of the large
// ones read-ahead makes (qemu-img leaves the VMDK so); the raw file and the
// VMDK must be cached alike for the ratio to measure the VMDK layer.
bool dropFromPageCache(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Dirty pages stay cached whatever the advice: write them out first.
  const bool dropped = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
  ::close(fd);
  return dropped;
}

// Every grain of the VMDK is allocated (the data is random), so each
// request costs grain lookups and file reads, never a cheap zero fill.
void readSectorsSequentialSparseVmdk(benchmark::State& state) {
  const uint64_t diskBytes = bench::inputSize(uint64_t{256} << 20, requestBytes);
  const auto raw = bench::benchmarkDataFile("vmdk-source-256MiB.img", diskBytes);
  const auto vmdk = bench::benchmarkDataFileMadeBy("monolithicSparse-256MiB.vmdk", [&](const std::filesystem::path& made) {
    return bench::runTool({ORVICEL_QEMU_IMG, "convert", "-q", "-f", "raw", "-O", "vmdk", "-o",
                           "subformat=monolithicSparse", raw.string(), made.string()});
  });
  // Once per process: the library calls a benchmark several times, and a
  // later drop would leave the VMDK to be read from the disk in the loop.
  static const bool dropped = dropFromPageCache(raw) && dropFromPageCache(vmdk);
  if (!dropped) {
    state.SkipWithError("cannot drop the input files from the page cache");
    return;
  }
  const double limit = bench::plainReadBytesPerSecond(raw, requestBytes);
  // Read back into the page cache the way the limit's first pass loaded
  // the raw file.
  (void)bench::plainReadBytesPerSecond(vmdk, requestBytes);

  const StartedVmdkLibrary library(vixDiskLibrary());
  if (!library.ready()) {
    state.SkipWithError("the VMDK library does not start");
    return;
  }
  const SourceServices previous = test::testDisk().source.setSourceServices({.vmdk = &library});
  const auto restore = [&] {
    test::testDisk().source.closeSource();
    test::testDisk().source.setSourceServices(previous);
  };
  if (!mountVolume(test::testDisk().volume, {.where = {.imagePath = vmdk.u16string()}, .load = MountLoad::kindOnly}).mounted ||
      test::testDisk().source.sourceState() != SourceState::vmdk || test::testDisk().source.sourceSectorCount() != diskBytes / sectorBytes) {
    restore();
    state.SkipWithError("cannot mount the VMDK as a virtual disk of the raw file's size");
    return;
  }
  const platform::PageMemory buffer = platform::PageMemory::allocate(requestBytes);
  const auto request = buffer.bytes().first(requestBytes);
  bench::runAgainstPlainRead(state, diskBytes, limit, [&] {
    for (uint64_t lba = 0; lba < diskBytes / sectorBytes; lba += requestSectors) {
      if (test::testDisk().source.readSectors(lba, request, requestSectors) != ReadOutcome::read) return false;
    }
    return true;
  });
  restore();
}
BENCHMARK(readSectorsSequentialSparseVmdk)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace orvicel
