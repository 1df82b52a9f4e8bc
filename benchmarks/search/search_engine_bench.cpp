// The search in results by name over 1,000,000 entries, as after the MFT
// pass of a large NTFS volume: the walk over the whole entry list through
// the NTFS find-first / find-next, each name tested against the query, one
// in ten a hit stored in the results. The target is under 0.2 s a search.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "app/search/search_engine.h"
#include "app/startup/program_wiring.h"
#include "benchmarks/support/benchmark_data.h"
#include "disk/mounted_volume.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"
#include "tests/support/listing_file_systems.h"
#include "tests/support/no_content_checks.h"
#include "tests/support/waited_search_events.h"

namespace orvicel {
namespace {

// Whole thousands: each is a folder and its files.
const std::uint64_t entryCount = bench::inputSize(1'000'000, 1000);

// A million files in a thousand folders, names of some length whose last
// digit makes one in ten of them a ".jpg".
struct MillionEntries {
  MillionEntries() {
    volume.fsKind = FsKind::ntfs;
    test::bindFileSystemOfKind(volume);
    for (std::uint64_t i = 0; i < entryCount; ++i) {
      const bool folder = i % 1000 == 0;
      const std::u16string digit(1, static_cast<char16_t>(u'0' + i % 10));
      const std::u16string name = folder ? u"Folder of the archive " + digit
                                         : u"Scanned document of the year " + digit + (i % 10 == 7 ? u".jpg" : u".pdf");
      lists.add({.record = 100 + i,
                 .parent = folder ? 5 : 100 + i / 1000 * 1000,
                 .name = name,
                 .folder = folder,
                 .size = (i * 2654435761u) % 50'000'000ull});
    }
  }

  test::NtfsTestLists lists;
  MountedVolume volume;
};

void BM_NameSearchOverAMillionEntries(benchmark::State& state) {
  MillionEntries entries;
  const ProgramWiring wiring;
  test::WaitedSearchEvents events;
  SearchEngine engine({entries.volume, entries.lists.exploration, test::noContentChecks()}, wiring.saving(), events);
  SearchRequest request;
  request.query.nameMask = u"*.JPG";
  // Once untimed: the lists' pages are then in memory, as after the scan
  // that filled them (the set-up here moves them as they grow).
  engine.start(request);
  std::size_t hits = events.wait().hits;
  for (auto _ : state) {
    engine.start(request);
    hits = events.wait().hits;
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["entries/s"] =
      benchmark::Counter(static_cast<double>(entryCount), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_NameSearchOverAMillionEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
