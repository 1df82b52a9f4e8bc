// The MFT pass over a synthetic MFT of 262,144 records (256 MiB) in an
// image file read from the page cache, one core: reading the chunks
// through the sector reader, parsing, storing names and appending to the
// EntryList, then building the parent index. The figure to reach is
// 1,000,000 records per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "disk/disk_source.h"
#include "disk/mount.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/store/little_endian.h"
#include "filesystems/store/scan_entry_list.h"
#include "platform/utf.h"
#include "scan/mft_pass.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/filesystems/ntfs_folders/ntfs_test_lists.h"

namespace orvicel {
namespace {

// Four 1 KiB records fit in a 4 KiB cluster, so 262,144 records fill 65,536 clusters (256 MiB),
// starting at cluster 16, which is byte 65,536.
constexpr std::uint32_t recordBytes = 1024;
constexpr std::uint32_t clusterBytes = 4096;
constexpr std::uint64_t recordCount = 262144;
constexpr std::uint64_t mftCluster = 16;

// Every record is a file with 100 to 399 bytes of resident data. Its parent is one of 1,000 record
// numbers from 64 on, and the letter in its name cycles from A to Z. When the number is a multiple
// of ten, the builder's third argument is false.
std::vector<std::uint8_t> record(std::uint32_t number) {
  const std::vector<std::uint8_t> value(100 + number % 300, 'r');
  const std::u16string name = u"document number " + std::u16string(1, static_cast<char16_t>(u'A' + number % 26)) + u".txt";
  return test::RecordBuilder(recordBytes, number, number % 10 != 0)
      .standardInformation(0x20)
      .fileName(name, 64 + number % 1000, value.size(), 0x20)
      .resident(attributeData, value)
      .build();
}

// A file already holding the expected 65,536 + 268,435,456 = 268,500,992 bytes is reused. A file
// of any other size, such as a half-written one, is rewritten from scratch.
std::filesystem::path image() {
  const std::filesystem::path path = std::filesystem::current_path() / "benchmark-data" / "synthetic-mft.img";
  const std::uint64_t bytes = mftCluster * clusterBytes + recordCount * recordBytes;
  if (std::filesystem::exists(path) && std::filesystem::file_size(path) == bytes) return path;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Sixteen zeroed clusters come first, so record 0 lands on cluster 16, where the run list below
  // starts.
  const std::vector<char> lead(mftCluster * clusterBytes, 0);
  out.write(lead.data(), static_cast<std::streamsize>(lead.size()));
  for (std::uint32_t n = 0; n < recordCount; ++n) {
    const auto bytesOf = record(n);
    out.write(reinterpret_cast<const char*>(bytesOf.data()), static_cast<std::streamsize>(bytesOf.size()));
  }
  return path;
}

void BM_MftPassFromPageCache(benchmark::State& state) {
  const auto path = image();
  // Only a return of exactly 1 counts as success; anything else skips the benchmark before any
  // timing.
  if (mountVolume(-1, 0, MountLoad::kindOnly, platform::utf8ToUtf16(path.string()), 0, noSector, false, nullptr, FsKind::none) != 1) {
    state.SkipWithError("cannot open the image");
    return;
  }
  // The geometry is set by hand rather than read from a boot sector. lastCluster comes to 16 +
  // 65,536 = 65,552, and the single run covers clusters 16 to 65,551.
  MountedVolume volume;
  volume.bytesPerCluster = clusterBytes;
  volume.sectorsPerCluster = clusterBytes / 512;
  volume.mftRecordBytes = recordBytes;
  volume.mftRecordSectors = recordBytes / 512;
  volume.mftRecordsPerCluster = clusterBytes / recordBytes;
  volume.lastCluster = mftCluster + recordCount * recordBytes / clusterBytes;
  volume.mftRunList = test::makeRunList({{recordCount * recordBytes / clusterBytes, mftCluster}});
  std::uint64_t entries = 0;
  // The lists, control and events are made anew in each iteration, so every pass starts from an
  // empty EntryList. entries keeps only the last pass's count.
  for (auto _ : state) {
    test::NtfsTestLists lists;
    ScanControl control;
    MftPassEvents events;
    readMftPass(volume, lists.lists, control, events);
    entries = scanEntryCount(lists.lists.entryList);
  }
  closeSource();
  // kIsIterationInvariantRate multiplies the record count by the iterations and divides by the
  // elapsed time, which gives records per second.
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(recordCount), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["entries"] = static_cast<double>(entries);
}

BENCHMARK(BM_MftPassFromPageCache)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
