// Listing NTFS folders from an EntryList of 500,000 entries, as after the
// MFT pass of a big volume: the root (5,000 folders and 5,000 files beside
// them, or, at worst, all 500,000 entries), and one folder of 99 files.
// The listing uses the explorer's usual filter (existing and deleted files
// and folders, metafiles hidden), so every child's name is looked at. The
// figure to stay under is 50 ms for the root; building the parent index
// (once, after the pass) is measured on its own.
#include <benchmark/benchmark.h>

#include <mutex>
#include <string>

#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/ntfs/folders/ntfs_find.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"

namespace orvicel {
namespace {

constexpr std::uint64_t entryCount = 500000;
constexpr std::uint64_t folderCount = 5000;
constexpr std::int32_t usualFilter = displayFilter::existing | displayFilter::deleted | displayFilter::files |
                                     displayFilter::folders | displayFilter::overwritten |
                                     displayFilter::likelyOverwritten | displayFilter::encrypted |
                                     displayFilter::compressed;

// Folders 100..; each folder's files follow it; every other folder holds
// one file more directly in the root.
void fillTree(test::NtfsTestLists& lists, bool flat) {
  const std::uint64_t perFolder = entryCount / folderCount - 1;
  std::uint64_t record = 100;
  for (std::uint64_t f = 0; f < folderCount; ++f) {
    const std::uint64_t folder = record++;
    const std::u16string name = u"Folder " + std::u16string(1, static_cast<char16_t>(u'A' + f % 26));
    lists.add({.record = folder, .name = name, .folder = true});
    for (std::uint64_t i = 0; i < perFolder; ++i) {
      const std::uint64_t parent = flat || i == 0 ? ntfsRootRecord : folder;
      lists.add({.record = record++, .parent = parent, .name = u"Holiday picture of the summer.jpg",
                 .status = static_cast<std::uint8_t>(i % 3 == 0 ? 100 : 200), .size = 4096 + i});
    }
  }
}

std::uint64_t listFolder(NtfsFolderIndex& folders, std::uint64_t recordNumber) {
  ScanEntry folder;
  folder.mftRecord.set(recordNumber);
  ScanEntry out;
  std::uint32_t index = 0;
  std::uint32_t count = 0;
  auto handle = ntfsFindFirst(folders, folder, out, index, count, usualFilter, {}, false);
  std::uint64_t listed = handle ? 1 : 0;
  while (handle && ntfsFindNext(*handle, out, index) == FindNext::found) ++listed;
  ntfsCloseDir(std::move(handle));
  return listed;
}

void indexNow(NtfsFolderIndex& folders) {
  const std::lock_guard guard(folders.lists().entryListLock);
  folders.caughtUp();
}

void listRoot(benchmark::State& state, bool flat) {
  test::NtfsTestLists lists;
  fillTree(lists, flat);
  indexNow(lists.folders);
  std::uint64_t listed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(listed = listFolder(lists.folders, ntfsRootRecord));
  state.counters["listed"] = static_cast<double>(listed);
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ListRootOf5000FoldersAnd5000Files(benchmark::State& state) { listRoot(state, false); }
void BM_ListRootHoldingAll500000Entries(benchmark::State& state) { listRoot(state, true); }

void BM_ListOneFolderOf99Files(benchmark::State& state) {
  test::NtfsTestLists lists;
  fillTree(lists, false);
  indexNow(lists.folders);
  for (auto _ : state) benchmark::DoNotOptimize(listFolder(lists.folders, 100 + 2 * 100));
}

void BM_BuildTheParentIndex(benchmark::State& state) {
  test::NtfsTestLists lists;
  fillTree(lists, false);
  for (auto _ : state) {
    NtfsFolderIndex fresh(lists.lists);
    indexNow(fresh);
  }
  state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entryCount), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ListRootOf5000FoldersAnd5000Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRootHoldingAll500000Entries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListOneFolderOf99Files)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTheParentIndex)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
