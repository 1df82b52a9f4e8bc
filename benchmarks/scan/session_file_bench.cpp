// Saving and loading a scan session of ten million lost entries (a third of
// them named) from the page cache: the time of each, against copying the
// same list bytes ("vs_memcpy": 1.0 is as fast as a plain copy of the list).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "filesystems/store/scan_entry.h"
#include "scan/session/session_file.h"
#include "scan/session/session_file_on_disk.h"
#include "benchmarks/support/benchmark_data.h"

namespace orvicel {
namespace {

// Ten million entries on a full run; a smoke run gets a smaller count from bench::inputSize.
const std::uint64_t entries = bench::inputSize(10'000'000);

// A progress sink that ignores every step, so reporting adds nothing to the timed save and load.
class NoProgress final : public SessionProgress {
 public:
  void step(SessionStep) override {}
};

// Owns a ResultLists for its scope. The lists are created in the constructor and freed in the
// destructor, each while resultsWalkLock is held.
struct Lists {
  Lists() {
    const std::lock_guard walking(lists.resultsWalkLock);
    createResultLists(lists);
  }
  ~Lists() {
    const std::lock_guard walking(lists.resultsWalkLock);
    freeResultLists(lists);
  }
  ResultLists lists;
};

// Appends `entries` records. First clusters start from 2 and rise by 1 to 7 (1 + i % 7), so entry
// 0 gets 3 and entry 1 gets 5. Parents change every 40 entries. Every third entry (i = 0, 3, 6, …)
// gets a name added to lostNames; for example, i = 3 gives "document d.txt".
void fill(ResultLists& lists) {
  std::uint32_t cluster = 2;
  for (std::uint64_t i = 0; i < entries; ++i) {
    ScanEntry entry;
    cluster += 1 + static_cast<std::uint32_t>(i % 7);
    entry.firstCluster.set(cluster);
    entry.size.set(i * 37 % 5'000'000);
    entry.parent.set(static_cast<std::uint32_t>(i / 40 + 2));
    entry.status = 245;
    if (i % 3 == 0) entry.name.set(lists.lostNames.add(u"document " + std::u16string(1, u'a' + i % 26) + u".txt"));
    dynListAppendBytes(lists.entryList, &entry, sizeof entry);
  }
}

// The target vector is zero-filled before the clock starts, so its page faults fall outside the
// single timed copy.
double copySeconds(const DynList& list) {
  std::vector<std::uint8_t> copy(static_cast<std::size_t>(list.length));
  const auto start = std::chrono::steady_clock::now();
  std::memcpy(copy.data(), list.data, copy.size());
  benchmark::DoNotOptimize(copy.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void saveAndLoadSession(benchmark::State& state) {
  Lists saved;
  fill(saved.lists);
  const std::u16string path = (bench::benchmarkDataFolder() / "ten-million-entries.ovs").u16string();
  NoProgress progress;
  double saveSeconds = 0;
  double loadSeconds = 0;
  // Each iteration saves the file, then loads it into a fresh Lists. Only those two steps are
  // timed, and any failure ends the run with an error.
  for (auto _ : state) {
    auto trailer = std::make_unique<SessionTrailer>();
    auto start = std::chrono::steady_clock::now();
    if (saveSessionFile(path, saved.lists, nullptr, *trailer, progress) != SessionSaveResult::saved) {
      state.SkipWithError("save failed");
      return;
    }
    saveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    Lists loaded;
    start = std::chrono::steady_clock::now();
    const auto file = openSessionFile(path);
    // The trailer is read only when the file opened; otherwise a default read goes to the check
    // below.
    const SessionTrailerRead read = file ? readSessionTrailer(*file) : SessionTrailerRead{};
    bool ok = read.trailer && read.problem == SessionTrailerProblem::none;
    if (ok) {
      // The lists are recreated and filled under resultsWalkLock, the same lock Lists holds for
      // create and free.
      const std::lock_guard walking(loaded.lists.resultsWalkLock);
      ok = recreateSessionLists(loaded.lists) == 1 &&
           loadSessionBlocks(*file, *read.trailer, loaded.lists, nullptr, progress).result == SessionLoadResult::loaded;
    }
    loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A load that reports success but leaves a different entry-list length still counts as a
    // failure.
    if (!ok || loaded.lists.entryList.length != saved.lists.entryList.length) {
      state.SkipWithError("load failed");
      return;
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["save_s"] = saveSeconds / runs;
  state.counters["load_s"] = loadSeconds / runs;
  // One copy's time over the mean save time. For example, a 0.05 s copy and 3 saves totalling 1.5
  // s give 0.05 × 3 / 1.5 = 0.1, a save ten times slower than the copy.
  state.counters["save_vs_memcpy"] = copySeconds(saved.lists.entryList) * runs / saveSeconds;
  // Only a run that gets through every iteration reaches this removal of the session file.
  std::filesystem::remove(std::filesystem::path(path));
}

// The save-load pair runs once and is reported in wall-clock milliseconds.
BENCHMARK(saveAndLoadSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
