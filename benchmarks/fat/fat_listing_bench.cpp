// Listing one FAT folder of 10,000 long-named entries, half of them
// deleted, with find-first / find-next, the statuses computed as the
// explorer's listing does. The volume lies in memory behind the sector
// reader (as a cached image would), so the figure is the reader's own
// cost: the target is well under 20 ms per listing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "filesystems/fat/fat_find.h"
#include "filesystems/listing/listing_context.h"
#include "tests/filesystems/fat/fat_test_slots.h"

namespace orvicel {
namespace {

constexpr int entryCount = 10000;
constexpr std::uint32_t folderCluster = 100;

test::FolderBytes bigFolder() {
  test::FolderBytes folder;
  folder.add(test::shortSlot(".          ", 0x10, folderCluster, 0)).add(test::shortSlot("..         ", 0x10, 0, 0));
  for (int i = 0; i < entryCount; ++i) {
    char shortName[12];
    std::snprintf(shortName, sizeof shortName, "P%07dJPG", i);
    char longName[64];
    std::snprintf(longName, sizeof longName, "Holiday picture number %05d of the summer.jpg", i);
    const std::string narrow(longName);
    folder.addNamed(std::u16string(narrow.begin(), narrow.end()),
                    test::shortSlot(shortName, 0x20, static_cast<std::uint32_t>(5000 + i), 100000), i % 2 == 1);
  }
  return folder;
}

void listBigFolder(benchmark::State& state) {
  test::resetDiskState();
  test::SyntheticFat16 volume(20000);
  const test::FolderBytes folder = bigFolder();
  const auto clusters = static_cast<std::uint32_t>((folder.bytes().size() + 511) / 512);
  volume.writeCluster(folderCluster, folder.bytes());
  volume.chain(folderCluster, clusters);
  if (volume.mount() != 1) {
    state.SkipWithError("the synthetic volume did not mount");
    return;
  }
  setExplorerListing(true);
  std::int64_t records = 0;
  for (auto _ : state) {
    ScanEntry record;
    std::uint32_t index = 0;
    std::uint32_t size = 0;
    std::int32_t arrayBytes = 0;
    auto handle = fatFindFirst(folderCluster, record, 0, index, size, arrayBytes, -1, {});
    if (!handle) {
      state.SkipWithError("the folder did not open");
      break;
    }
    std::int64_t listed = 1;
    while (fatFindNext(*handle, record, 0, index) == 1) ++listed;
    fatCloseDir(std::move(handle));
    benchmark::DoNotOptimize(listed);
    records = listed;
  }
  setExplorerListing(false);
  state.counters["records"] = static_cast<double>(records);
  state.SetItemsProcessed(state.iterations() * records);
  test::resetDiskState();
}

BENCHMARK(listBigFolder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel
