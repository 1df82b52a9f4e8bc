// The explorer's listing of one folder of 100,000 entries, as after the MFT
// pass of a volume whose root holds them: read through the NTFS find-first
// / find-next into a new listing (names copied) and sorted by size. The
// target for listing and sorting together is under 100 ms. Sorting an
// existing listing (a column click) is measured on its own.
#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <string>

#include "app/explorer/folder_listing.h"
#include "app/explorer/sort_entries.h"
#include "disk/mounted_volume.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"
#include "tests/support/listing_file_systems.h"
#include "tests/support/no_content_checks.h"

namespace orvicel {
namespace {

constexpr std::uint64_t entryCount = 100000;

class QuietProgress final : public ListingProgress {
 public:
  void percentDone(std::uint32_t) override {}
};

// 100,000 files in the root, with sizes in no order, a third of them
// deleted, long names.
struct BigRoot {
  BigRoot() {
    volume.fsKind = FsKind::ntfs;
    test::bindFileSystemOfKind(volume);
    for (std::uint64_t i = 0; i < entryCount; ++i) {
      const std::u16string number(std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
      lists.add({.record = 100 + i,
                 .name = u"Holiday picture of the summer " + number + u".jpg",
                 .status = static_cast<std::uint8_t>(i % 3 == 0 ? 100 : 200),
                 .size = (i * 2654435761u) % 5'000'000'000ull});
    }
    const std::lock_guard guard(lists.lists.entryListLock);
    lists.folders.caughtUp();
  }

  ListingRequest rootRequest(SortState state) const {
    ListingRequest request;
    request.folder.reference = ntfsRootFolderRef;
    ScanEntry root;
    root.mftRecord.set(ntfsRootRecord);
    request.folder.record = root;
    request.sortColumn = SortColumn::size;
    request.sortState = state;
    return request;
  }

  test::NtfsTestLists lists;
  MountedVolume volume;
};

void listRoot(benchmark::State& state, SortState sort) {
  BigRoot root;
  const ExploredVolume explored{root.volume, root.lists.exploration, test::noContentChecks()};
  const ListingRequest request = root.rootRequest(sort);
  const std::atomic<bool> cancel{false};
  QuietProgress progress;
  std::size_t rows = 0;
  for (auto _ : state) {
    const ListingOutcome outcome = listFolder(explored, request, cancel, progress);
    rows = outcome.listing->size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ListAndSortBySize100000Entries(benchmark::State& state) { listRoot(state, SortState::ascending); }
void BM_List100000EntriesUnsorted(benchmark::State& state) { listRoot(state, SortState::unsorted); }

void BM_SortListingOf100000EntriesBySize(benchmark::State& state) {
  BigRoot root;
  const ExploredVolume explored{root.volume, root.lists.exploration, test::noContentChecks()};
  const std::atomic<bool> cancel{false};
  QuietProgress progress;
  const auto listing = listFolder(explored, root.rootRequest(SortState::unsorted), cancel, progress).listing;
  for (auto _ : state) benchmark::DoNotOptimize(sortedListing(*listing, SortColumn::size, SortState::descending));
}

BENCHMARK(BM_ListAndSortBySize100000Entries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List100000EntriesUnsorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortListingOf100000EntriesBySize)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
