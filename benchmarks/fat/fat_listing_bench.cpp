// Listing one FAT folder of 10,000 long-named entries, half of them
// deleted, with find-first / find-next, the statuses computed as the
// explorer's listing does; the target is well under 20 ms per listing.
// Once with the volume in memory behind the sector reader (the reader's own
// cost), once from the fixture image made by mtools, read through the page
// cache as a mounted image is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "disk/disk_source.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "filesystems/fat/fat_find.h"
#include "tests/filesystems/fat/fat_test_slots.h"
#include "tests/support/test_paths.h"
#include "tests/support/no_content_checks.h"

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

// Lists the folder once; the records listed, 0 when it did not open.
std::int64_t listFolderOnce(std::uint32_t folder) {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = fatFindFirst(test::testDisk().volume, test::noContentChecks(), nullptr, folder, record, fatModeFullChecks, index, size, arrayBytes, -1, {});
  if (!handle) return 0;
  std::int64_t listed = 1;
  while (fatFindNext(*handle, record, fatModeFullChecks, index) == FindNext::found) ++listed;
  fatCloseDir(std::move(handle));
  return listed;
}

void listFolderRepeatedly(benchmark::State& state, std::uint32_t folder) {
  std::int64_t records = 0;
  for (auto _ : state) {
    records = listFolderOnce(folder);
    if (records == 0) {
      state.SkipWithError("the folder did not open");
      break;
    }
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = static_cast<double>(records);
  state.SetItemsProcessed(state.iterations() * records);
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
  listFolderRepeatedly(state, folderCluster);
  test::resetDiskState();
}

// The folder's cluster: the first folder record of the root.
std::uint32_t firstSubfolderOfRoot() {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = fatFindFirst(test::testDisk().volume, test::noContentChecks(), nullptr, test::testDisk().volume.rootCluster, record, fatModeFullChecks, index, size, arrayBytes, -1, {});
  std::uint32_t cluster = 0;
  while (handle && cluster == 0) {
    if ((record.attribute & 0x10) != 0 && record.deleted == 0) cluster = record.firstCluster.get();
    if (fatFindNext(*handle, record, fatModeFullChecks, index) != FindNext::found) break;
  }
  fatCloseDir(std::move(handle));
  return cluster;
}

void listBigFolderOfFixtureImage(benchmark::State& state) {
  test::resetDiskState();
  const std::u16string image = test::toUtf16(test::fixtureImage("fat32-10k"));
  if (!mountVolume(test::testDisk().volume, {.where = {.imagePath = image}}).mounted) {
    state.SkipWithError("the fixture image did not mount");
    return;
  }
  const std::uint32_t folder = firstSubfolderOfRoot();
  if (folder == 0) {
    state.SkipWithError("the fixture has no folder in its root");
  } else {
    listFolderRepeatedly(state, folder);
  }
  test::resetDiskState();
}

BENCHMARK(listBigFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(listBigFolderOfFixtureImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel
