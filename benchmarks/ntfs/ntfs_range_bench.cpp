// A 2 MiB range of an NTFS file, as the previews and the hex view ask for
// it, read from a disk held in memory: straight into the caller's buffer
// (readRange) against the way it was read before, into a vector of the
// reader's own that was then copied out. The difference is the fresh
// allocation, its page faults and the second pass over the bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/file_system/file_system.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/filesystems/ntfs/data/fake_ntfs_volume.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/support/test_disk.h"

namespace orvicel {
namespace {

constexpr std::uint64_t fileClusters = 2048;
constexpr std::uint64_t fileBytes = fileClusters * test::fakeNtfsClusterBytes;

struct NtfsFile {
  NtfsFile() {
    test::RecordBuilder builder(1024, 41);
    builder.standardInformation().fileName(u"photo.jpg");
    builder.nonResident(attributeData, test::makeRunList({{fileClusters, 1000}}), fileBytes);
    entry = test::ntfsEntry(41, volume.putRecord(41, builder.build()), fileBytes);
  }
  test::RecordingEvents events;
  test::ScopedEvents scoped{events};
  test::FakeNtfsVolume volume{4096};
  test::TestSaving saving;
  ScanEntry entry;
  std::vector<std::byte> destination = std::vector<std::byte>(fileBytes);
};

void rangeIntoCallersBuffer(benchmark::State& state) {
  NtfsFile file;
  MountedVolume& volume = test::testDisk().volume;
  for (auto _ : state) {
    const std::size_t got = fileSystemOf(volume).readRange(volume, file.saving.carved, file.entry, 0, file.destination);
    if (got != fileBytes) state.SkipWithError("short read");
    benchmark::DoNotOptimize(file.destination.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(rangeIntoCallersBuffer)->Unit(benchmark::kMicrosecond);

void rangeThroughOwnVector(benchmark::State& state) {
  NtfsFile file;
  MountedVolume& volume = test::testDisk().volume;
  for (auto _ : state) {
    const std::vector<std::byte> bytes = readNtfsFileToMemory(volume, file.entry, 0, fileBytes, {});
    if (bytes.size() != fileBytes) state.SkipWithError("short read");
    std::memcpy(file.destination.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(file.destination.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(rangeThroughOwnVector)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
