// Recovering a 256 MiB contiguous file from an image in the page cache,
// against the machine's limit for the same work: a plain copy of the same
// bytes with read() and write() in the same 2 MiB chunks into a new file.
// The benchmark's own time covers both; the counters tell them apart.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "benchmarks/support/benchmark_data.h"
#include "disk/disk_source.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "disk/sector_buffers.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/chain_saver.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "platform/page_memory.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel {
using test::RecordingSavingEvents;
using test::TestSaving;
namespace {

constexpr std::uint32_t clusterBytes = 4096;
constexpr std::uint32_t sectorBytes = 512;
constexpr std::uint64_t firstCluster = 2;  // the file starts right after two clusters in front of it
const std::uint64_t fileBytes = bench::inputSize(std::uint64_t{256} << 20, initialChunkBytes);
const std::uint64_t imageBytes = fileBytes + firstCluster * clusterBytes;

// One copy of the file's bytes out of the image into a new file.
void plainCopy(const std::filesystem::path& image, const std::filesystem::path& output, std::span<std::byte> chunk) {
  const int in = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (in < 0 || out < 0) throw std::runtime_error("cannot open the copy's files");
  off_t position = firstCluster * clusterBytes;
  for (std::uint64_t left = fileBytes; left > 0;) {
    const std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    if (::pread(in, chunk.data(), now, position) != static_cast<ssize_t>(now) ||
        ::write(out, chunk.data(), now) != static_cast<ssize_t>(now)) {
      throw std::runtime_error("the copy failed");
    }
    position += static_cast<off_t>(now);
    left -= now;
  }
  ::close(in);
  ::close(out);
}

// The image holds no file system: the volume is laid over it by hand, a
// FAT32 volume without a FAT in memory, on which every file is contiguous.
bool mountAsFatVolume(const std::filesystem::path& image) {
  if (!mountVolume(test::testDisk().volume, {.where = {.imagePath = image.u16string()}, .load = MountLoad::kindOnly}).mounted) {
    return false;
  }
  MountedVolume& volume = test::testDisk().volume;
  volume.fsKind = FsKind::fat32;
  test::bindFileSystemOfKind(volume);
  volume.sectorsPerCluster = clusterBytes / sectorBytes;
  volume.bytesPerCluster = clusterBytes;
  volume.clusterBase = 0;
  volume.firstDataSector = firstCluster * volume.sectorsPerCluster;
  volume.lastCluster = imageBytes / clusterBytes - 1;
  volume.lastSector = imageBytes / sectorBytes - 1;
  return true;
}

// Each iteration copies the bytes plainly, then recovers them; the two
// are timed alike, so a change in the machine's load meets both.
void recoverContiguousFile(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto image = bench::benchmarkDataFile("filedata-contiguous-256MiB.img", imageBytes);
  const auto output = image.parent_path() / "filedata-recovered.bin";
  const platform::PageMemory copyBuffer = platform::PageMemory::allocate(initialChunkBytes);
  std::filesystem::remove(output);
  plainCopy(image, output, copyBuffer.bytes());  // brings the image into the page cache
  if (!mountAsFatVolume(image)) {
    state.SkipWithError("cannot open the image");
    return;
  }
  ScanEntry entry;
  entry.firstCluster.set(firstCluster);
  entry.size.set(fileBytes);
  entry.allocated = 1;

  Clock::duration copying{};
  Clock::duration recovering{};
  RecordingSavingEvents events;
  TestSaving saving;
  RecoveryRun recovery{events};
  for (auto _ : state) {
    std::filesystem::remove(output);
    const auto copyStart = Clock::now();
    plainCopy(image, output, copyBuffer.bytes());
    copying += Clock::now() - copyStart;
    std::filesystem::remove(output);
    const auto recoveryStart = Clock::now();
    const bool recovered = fileSystemOf(test::testDisk().volume).save(test::testDisk().volume, saving.context(), RecoveryOutput{recovery, output.u16string()}, entry, nullptr).end == SaveEnd::complete;
    recovering += Clock::now() - recoveryStart;
    if (!recovered) {
      state.SkipWithError("the recovery failed");
      break;
    }
  }
  std::filesystem::remove(output);
  test::testDisk().source.closeSource();
  if (state.error_occurred()) return;
  const double bytes = static_cast<double>(fileBytes) * static_cast<double>(state.iterations());
  const double recoverySeconds = std::chrono::duration<double>(recovering).count();
  const double copySeconds = std::chrono::duration<double>(copying).count();
  state.counters["recovery_bytes_per_second"] =
      benchmark::Counter(bytes / recoverySeconds, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["plain_copy_bytes_per_second"] =
      benchmark::Counter(bytes / copySeconds, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["vs_plain_copy"] = copySeconds / recoverySeconds;
}
BENCHMARK(recoverContiguousFile)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(bench::smokeRun() ? 0.001 : 2.0);

}  // namespace
}  // namespace orvicel
