// The store's hot paths. Appending ScanEntry records is set against copying
// the same records into fresh memory allocated once at the final size
// ("vs_memcpy": 1.0 is as fast as the machine fills new memory); the
// complexity fit over 1 to 10 million records shows that growth stays
// linear. The allocation map is measured per call on a map that fits in the
// cache, so the figure is the routine's own cost. The RebuildList build is
// timed over a million lost entries whose parents are nearly all unknown.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "benchmarks/support/benchmark_data.h"
#include "core/allocation_map.h"
#include "filesystems/store/dyn_list.h"
#include "filesystems/store/rebuild_list.h"
#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {
namespace {

ScanEntry sampleEntry(std::uint32_t i) {
  ScanEntry entry;
  entry.firstCluster.set(i * 2654435761u);
  entry.parent.set(i * 40503u);
  entry.size.set(i);
  return entry;
}

// Seconds to copy `records` records one by one into fresh memory allocated
// once at its final size: the same bytes and the same first-touch page
// faults as the list, without any growth.
double plainCopySeconds(std::int64_t records) {
  const auto start = std::chrono::steady_clock::now();
  const std::unique_ptr<std::uint8_t[]> target(new std::uint8_t[static_cast<std::size_t>(records) * scanEntrySize]);
  std::uint8_t* at = target.get();
  for (std::int64_t i = 0; i < records; ++i, at += scanEntrySize) {
    const ScanEntry entry = sampleEntry(static_cast<std::uint32_t>(i));
    std::memcpy(at, &entry, scanEntrySize);
  }
  benchmark::DoNotOptimize(target.get());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void appendRecords(benchmark::State& state) {
  const std::int64_t records = state.range(0);
  const double limitSeconds = plainCopySeconds(records);
  double listSeconds = 0;
  for (auto _ : state) {
    DynList list;
    const auto start = std::chrono::steady_clock::now();
    dynListInit(list, entryListStep, DynListId::entryList);
    for (std::int64_t i = 0; i < records; ++i) {
      const ScanEntry entry = sampleEntry(static_cast<std::uint32_t>(i));
      if (dynListAppendBytes(list, &entry, sizeof entry) == nullptr) {
        state.SkipWithError("append failed");
        return;
      }
    }
    listSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double perIteration = listSeconds / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * records);
  state.SetBytesProcessed(state.iterations() * records * static_cast<std::int64_t>(scanEntrySize));
  state.SetComplexityN(records);
  state.counters["ns_per_record"] = perIteration * 1e9 / static_cast<double>(records);
  state.counters["vs_memcpy"] = limitSeconds / perIteration;
}
BENCHMARK(appendRecords)
    ->Arg(static_cast<std::int64_t>(bench::inputSize(1'000'000)))
    ->Arg(static_cast<std::int64_t>(bench::inputSize(3'000'000)))
    ->Arg(static_cast<std::int64_t>(bench::inputSize(10'000'000)))
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

constexpr std::uint64_t mapClusters = 1 << 20;

void allocMapGetCost(benchmark::State& state) {
  AllocationMap map;
  map.allocate(mapClusters / 2);
  std::uint64_t cluster = 0;
  unsigned sum = 0;
  for (auto _ : state) {
    sum += allocMapGet(map, cluster);
    cluster = (cluster + 7) & (mapClusters - 1);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(allocMapGetCost);

void allocMapMarkCost(benchmark::State& state) {
  AllocationMap map;
  map.allocate(mapClusters / 2);
  std::uint64_t cluster = 0;
  for (auto _ : state) {
    allocMapMark(map, cluster, clusterFileStart);
    cluster = (cluster + 7) & (mapClusters - 1);
  }
  benchmark::DoNotOptimize(map.bytes().data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(allocMapMarkCost);

void rebuildListBuild(benchmark::State& state) {
  const auto records = static_cast<std::uint32_t>(state.range(0));
  ResultLists lists;
  const std::lock_guard walk(lists.resultsWalkLock);
  createResultLists(lists);
  for (std::uint32_t i = 0; i < records; ++i) {
    const ScanEntry entry = sampleEntry(i);
    dynListAppendBytes(lists.entryList, &entry, sizeof entry);
  }
  // The first build also grows the RebuildList from its first step; time the
  // builds that follow, as when the Rebuild folder is opened again.
  buildRebuildList(lists, nullptr);
  for (auto _ : state) {
    lists.rebuiltFromCount = 0;  // force a full build each time
    if (buildRebuildList(lists, nullptr) != 1) state.SkipWithError("build failed");
  }
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(rebuildListBuild)->Arg(static_cast<std::int64_t>(bench::inputSize(1'000'000)))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel
