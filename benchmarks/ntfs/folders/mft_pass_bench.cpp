// The MFT pass over a synthetic $MFT of 1,000,000 records (1 KiB each, in
// 4 KiB clusters) in an image file read from the page cache, one core:
// reading the chunks through the sector reader, parsing, storing names and
// appending to the EntryList, then building the parent index. The figure to
// reach is 1,000,000 records per second; plain read() of the same image in
// the pass's chunks is the machine's limit.
//
// The records look like a used volume's: one in twenty a folder (its index
// non-resident), a third of the files with resident data, the rest with
// runs, one in ten deleted, twenty records to a folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "benchmarks/support/benchmark_data.h"
#include "benchmarks/support/plain_read_limit.h"
#include "disk/disk_source.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/folders/mft_pass.h"
#include "filesystems/store/scan_entry_list.h"
#include "platform/utf.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"
#include "tests/filesystems/ntfs/record_builder.h"

namespace orvicel {
namespace {

constexpr std::uint32_t recordBytes = 1024;
constexpr std::uint32_t clusterBytes = 4096;
const std::uint64_t recordCount = bench::inputSize(1'000'000, clusterBytes / recordBytes);
constexpr std::uint64_t mftCluster = 16;
const std::uint64_t mftClusters = recordCount * recordBytes / clusterBytes;
const std::uint64_t mftBytes = recordCount * recordBytes;
// File data lies beyond the $MFT; the image ends with it, as nothing reads it.
const std::uint64_t volumeClusters = 64 * mftClusters;
constexpr std::uint32_t recordsPerFolder = 20;
constexpr std::uint32_t fileNameFolderFlag = 0x10000000;

std::vector<std::uint8_t> record(std::uint32_t number) {
  const bool folder = number % recordsPerFolder == 0;
  const std::uint64_t parent = number < recordsPerFolder * recordsPerFolder
                                   ? 5
                                   : number / (recordsPerFolder * recordsPerFolder) * recordsPerFolder;
  const std::uint64_t dataLcn = mftCluster + mftClusters + (std::uint64_t{number} * 37) % (volumeClusters - 2 * mftClusters);
  const std::u16string name = (folder ? u"folder " : u"document number ") +
                              std::u16string(1, static_cast<char16_t>(u'A' + number % 26)) +
                              std::u16string(1 + number % 12, u'x') + (folder ? u"" : u".txt");
  test::RecordBuilder builder(recordBytes, number, number % 10 != 3);
  builder.standardInformation(folder ? 0x10 : 0x20);
  if (folder) {
    const std::vector<std::uint8_t> indexRoot(48, 0);
    return builder.folderFlag()
        .fileName(name, parent, 0, fileNameFolderFlag)
        .resident(attributeIndexRoot, indexRoot, u"$I30")
        .nonResident(attributeIndexAllocation, test::makeRunList({{4, dataLcn}}), 4 * clusterBytes, u"$I30")
        .build();
  }
  if (number % 3 == 0) {
    const std::vector<std::uint8_t> value(100 + number % 300, 'r');
    return builder.fileName(name, parent, value.size(), 0x20).resident(attributeData, value).build();
  }
  const std::uint64_t size = 4096 + std::uint64_t{number % 97} * 7000;
  const std::uint64_t clusters = (size + clusterBytes - 1) / clusterBytes;
  const auto runs = number % 4 == 1 ? test::makeRunList({{clusters / 2 + 1, dataLcn}, {clusters, dataLcn + 3 * clusters}})
                                    : test::makeRunList({{clusters, dataLcn}});
  return builder.fileName(name, parent, size, 0x20).nonResident(attributeData, runs, size).build();
}

void writeImage(std::ostream& out) {
  const std::vector<char> lead(mftCluster * clusterBytes, 0);
  out.write(lead.data(), static_cast<std::streamsize>(lead.size()));
  for (std::uint32_t n = 0; n < recordCount; ++n) {
    const auto bytes = record(n);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

void describeSyntheticVolume(MountedVolume& volume) {
  volume.bytesPerCluster = clusterBytes;
  volume.sectorsPerCluster = clusterBytes / 512;
  volume.mftRecordBytes = recordBytes;
  volume.mftRecordSectors = recordBytes / 512;
  volume.mftRecordsPerCluster = clusterBytes / recordBytes;
  volume.lastCluster = volumeClusters - 1;
  volume.mftRunList = test::makeRunList({{mftClusters, mftCluster}});
}

void BM_MftPassFromPageCache(benchmark::State& state) {
  const auto image = bench::benchmarkDataFile("synthetic-mft-1m.img", mftCluster * clusterBytes + mftBytes, writeImage);
  const double limit = bench::plainReadBytesPerSecond(image, MftPassOptions{}.chunkBytes);
  if (!mountVolume(test::testDisk().volume, {.where = {.imagePath = platform::utf8ToUtf16(image.string())}, .kind = FsKind::none, .load = MountLoad::kindOnly}).mounted) {
    state.SkipWithError("cannot open the image");
    return;
  }
  // The pass's own geometry, read through the source the image was opened on.
  MountedVolume volume;
  volume.source = &test::testDisk().source;
  describeSyntheticVolume(volume);
  // Only the pass is timed: making and freeing the lists around it is not.
  std::chrono::steady_clock::duration passes{};
  std::uint64_t entries = 0;
  for (auto _ : state) {
    test::NtfsTestLists lists;
    MftPassEvents events;
    const auto start = std::chrono::steady_clock::now();
    const MftPassEnd end = readMftPass(volume, lists.exploration.mftRecordResults(), events);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (end != MftPassEnd::completed) {
      state.SkipWithError("the pass did not complete");
      break;
    }
    passes += elapsed;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    entries = scanEntryCount(lists.lists.entryList);
  }
  test::testDisk().source.closeSource();
  if (state.error_occurred()) return;
  bench::reportAgainstPlainRead(state, mftBytes, limit, passes);
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(recordCount), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["entries"] = static_cast<double>(entries);
}

BENCHMARK(BM_MftPassFromPageCache)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
