// The exFAT reader's hot paths. Listing a folder of 10,000 entry sets:
// loaded through readSectors from an image in the page cache and parsed set
// by set, against plain read() of the same image, and the parsing alone;
// the target is 20 ms per folder. Marking the allocation map of a 2 TiB volume with 128 KiB
// clusters from its bitmap (a fresh map, as at mount): the target is 50 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "benchmarks/support/benchmark_data.h"
#include "benchmarks/support/plain_read_limit.h"
#include "core/little_endian.h"
#include "disk/disk_source.h"
#include "disk/mount.h"
#include "disk/mounted_volume.h"
#include "filesystems/exfat/bitmap_cluster_marking.h"
#include "tests/support/test_disk.h"
#include "filesystems/exfat/exfat_entry_set.h"
#include "filesystems/exfat/exfat_folder_read.h"
#include "tests/support/listing_file_systems.h"
#include "tests/support/no_content_checks.h"

namespace orvicel {
namespace {

// Whole tens: every tenth set is deleted.
const int folderEntries = static_cast<int>(bench::inputSize(10'000, 10));
constexpr std::uint32_t clusterBytes = 4096;
constexpr std::uint32_t sectorsPerCluster = clusterBytes / 512;
const std::uint64_t lastCluster = 2 + 4 * static_cast<std::uint64_t>(folderEntries);
constexpr std::uint32_t folderCluster = 2;

// One entry set of four slots: File, Stream Extension and two File Name
// entries; every tenth set deleted.
void appendSet(std::vector<std::uint8_t>& folder, int index) {
  const bool deleted = index % 10 == 0;
  const std::size_t at = folder.size();
  folder.resize(at + 128);
  std::uint8_t* file = folder.data() + at;
  file[0] = deleted ? 0x05 : 0x85;
  file[1] = 3;
  file[4] = 0x20;
  std::uint8_t* stream = file + 32;
  stream[0] = deleted ? 0x40 : 0xC0;
  stream[1] = 0x03;
  stream[3] = 24;
  storeLittleEndian<std::uint32_t>(stream + 20, static_cast<std::uint32_t>(folderCluster + 1 + index * 4));
  storeLittleEndian<std::uint64_t>(stream + 24, 3 * clusterBytes + 100);
  const std::u16string name = u"document " + std::u16string(1, u'A' + index % 26) + u" of the year.txt";
  for (int n = 0; n < 2; ++n) {
    std::uint8_t* entry = file + 64 + 32 * n;
    entry[0] = deleted ? 0x41 : 0xC1;
    for (std::size_t i = 0; i < 15 && n * 15 + i < name.size(); ++i) {
      storeLittleEndian<std::uint16_t>(entry + 2 + 2 * i, name[n * 15 + i]);
    }
  }
}

// An image whose cluster 2 on holds the folder, mounted as a plain range
// and given the geometry of an exFAT volume by hand.
bool mountFolderImage(std::filesystem::path& image) {
  std::vector<std::uint8_t> folder;
  for (int i = 0; i < folderEntries; ++i) appendSet(folder, i);
  folder.resize((folder.size() + clusterBytes - 1) / clusterBytes * clusterBytes);  // the folder's end: zeros
  const std::uint64_t imageBytes = (lastCluster + 1) * clusterBytes;
  image = bench::benchmarkDataFile("exfat-folder-10000.img", imageBytes);
  {
    std::fstream out(image, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(folderCluster * clusterBytes);
    out.write(reinterpret_cast<const char*>(folder.data()), static_cast<std::streamsize>(folder.size()));
  }
  if (!mountVolume(test::testDisk().volume, {.where = {.imagePath = image.u16string()}, .kind = FsKind::none, .load = MountLoad::kindOnly}).mounted) {
    return false;
  }
  MountedVolume& v = test::testDisk().volume;
  v.fsKind = FsKind::exfat;
  test::bindFileSystemOfKind(v);
  v.sectorsPerCluster = sectorsPerCluster;
  v.bytesPerCluster = clusterBytes;
  v.clusterBase = 0;
  v.firstDataSector = folderCluster * sectorsPerCluster;
  v.lastCluster = lastCluster;
  v.lastSector = imageBytes / 512 - 1;
  // Live files' clusters used, deleted ones' free.
  v.allocationBitmapBytes = (lastCluster - 1 + 7) / 8;
  v.allocationBitmap = platform::PageMemory::allocate(v.allocationBitmapBytes);
  auto* bits = reinterpret_cast<std::uint8_t*>(v.allocationBitmap.data());
  for (int i = 0; i < folderEntries; ++i) {
    if (i % 10 == 0) continue;
    for (std::uint64_t c = folderCluster + 1 + i * 4; c < folderCluster + 5 + i * 4; ++c) {
      bits[(c - 2) / 8] |= static_cast<std::uint8_t>(1u << ((c - 2) % 8));
    }
  }
  return fillAllocationMapFromBitmap(v);
}

void listFolderOf10000Entries(benchmark::State& state) {
  std::filesystem::path image;
  if (!mountFolderImage(image)) {
    state.SkipWithError("cannot set up the folder image");
    return;
  }
  const std::uint64_t folderBytes = static_cast<std::uint64_t>(folderEntries) * 128;
  const double limit = bench::plainReadBytesPerSecond(image, 1 << 20);
  ExfatEntrySetContext context;
  context.volume = &test::testDisk().volume;
  context.checks = &test::noContentChecks();
  context.workBuffer = platform::PageMemory::allocate(exfatWorkBufferBytes(test::testDisk().volume));
  std::int64_t parsed = 0;
  bench::runAgainstPlainRead(state, folderBytes, limit, [&] {
    ExfatFolderData data;
    const ExfatFolderLocation location{folderCluster, ExfatAllocation::contiguous, folderBytes};
    if (exfatLoadDirectory(test::testDisk().volume, location, context.workBuffer.bytes(), data) != ReadOutcome::read) return false;
    context.folder = data.bytes();
    std::uint32_t slot = 0;
    ScanEntry entry;
    while (exfatNextEntrySet(slot, entry, exfatModeFullChecks, context)) ++parsed;
    return true;
  });
  state.counters["entries_per_folder"] = static_cast<double>(parsed) / static_cast<double>(state.iterations());
  test::testDisk().source.closeSource();
}
BENCHMARK(listFolderOf10000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parsing alone, on folder data already in memory.
void parseFolderOf10000Entries(benchmark::State& state) {
  std::filesystem::path image;
  ExfatEntrySetContext context;
  context.volume = &test::testDisk().volume;
  context.checks = &test::noContentChecks();
  ExfatFolderData data;
  if (!mountFolderImage(image) ||
      (context.workBuffer = platform::PageMemory::allocate(exfatWorkBufferBytes(test::testDisk().volume)),
       exfatLoadDirectory(test::testDisk().volume, {folderCluster, ExfatAllocation::contiguous, static_cast<std::uint64_t>(folderEntries) * 128},
                          context.workBuffer.bytes(), data) != ReadOutcome::read)) {
    state.SkipWithError("cannot set up the folder image");
    return;
  }
  context.folder = data.bytes();
  for (auto _ : state) {
    std::uint32_t slot = 0;
    ScanEntry entry;
    int parsed = 0;
    while (exfatNextEntrySet(slot, entry, exfatModeFullChecks, context)) ++parsed;
    if (parsed != folderEntries) state.SkipWithError("entries lost");
  }
  test::testDisk().source.closeSource();
}
BENCHMARK(parseFolderOf10000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2 TiB in 128 KiB clusters: 16 Mi clusters, a 2 MiB bitmap, an 8 MiB map.
// The bitmap looks like a used volume: a full front, a fragmented middle,
// a free end.
void markBitmapOf2TiBVolume(benchmark::State& state) {
  constexpr std::uint64_t clusters = (std::uint64_t{2} << 40) / (128 * 1024);
  MountedVolume volume;
  volume.lastCluster = clusters + 1;
  volume.allocationBitmapBytes = clusters / 8;
  volume.allocationBitmap = platform::PageMemory::allocate(volume.allocationBitmapBytes);
  auto* bits = reinterpret_cast<std::uint8_t*>(volume.allocationBitmap.data());
  const std::size_t bytes = static_cast<std::size_t>(volume.allocationBitmapBytes);
  std::memset(bits, 0xFF, bytes / 2);
  for (std::size_t i = bytes / 2; i < bytes * 3 / 4; ++i) bits[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  for (auto _ : state) {
    if (!fillAllocationMapFromBitmap(volume)) {
      state.SkipWithError("no map");
      return;
    }
    benchmark::DoNotOptimize(volume.freeClusterCount);
  }
  state.counters["clusters_per_second"] =
      benchmark::Counter(static_cast<double>(clusters) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(markBitmapOf2TiBVolume)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvicel
