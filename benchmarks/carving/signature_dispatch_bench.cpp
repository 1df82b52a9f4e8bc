// The carving walk's cost per unit when nothing is found: the empty-unit
// test and both tiers of recognition on every 512-byte unit of 1 GiB of
// noise (benchmark_data.h scales the inputs of ctest's smoke run). "read_and_dispatch" reads the file from the page cache in 1 MiB
// chunks and dispatches each chunk, reported against plain read() of the
// same file in the same chunks ("vs_plain_read": 1.0 means the dispatch costs
// nothing beside the read). "dispatch_in_memory" is the dispatch alone over a
// 64 MiB buffer already in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "benchmarks/support/benchmark_data.h"
#include "benchmarks/support/plain_read_limit.h"
#include "carving/dispatch/empty_unit.h"
#include "carving/dispatch/recognition.h"

namespace orvicel {
namespace {

constexpr std::size_t chunkBytes = std::size_t{1} << 20;
const std::uint64_t noiseBytes = bench::inputSize(std::uint64_t{1} << 30, chunkBytes);
constexpr std::size_t unitBytes = 512;

// Units of the chunk that would become hits; summed so that no work is
// optimised away.
std::uint64_t dispatchChunk(const RawSignatureTable& table, std::span<const std::uint8_t> chunk) {
  std::uint64_t hits = 0;
  for (std::size_t at = 0; at + unitBytes <= chunk.size(); at += unitBytes) {
    const RawUnitHead head(chunk.data() + at, rawUnitHeadBytes);
    if (isEmptyUnit(head)) continue;
    const RawRecognition recognition = recogniseUnit(table, head);
    hits += recognition.type != noRawType || recognition.bootSectorCandidate;
  }
  return hits;
}

void readAndDispatch(benchmark::State& state) {
  const auto file = bench::benchmarkDataFile("carving-noise-1GiB.img", noiseBytes);
  const RawSignatureTable table(true);
  std::uint64_t hits = 0;
  bench::runChunkedPassesAgainstPlainRead(state, file, noiseBytes, chunkBytes,
                                          [&](std::span<const std::uint8_t> chunk) {
                                            hits += dispatchChunk(table, chunk);
                                            benchmark::DoNotOptimize(hits);
                                          });
  state.counters["hits_per_GiB"] = bench::perGiB(static_cast<double>(hits), noiseBytes, state.iterations());
}

void dispatchInMemory(benchmark::State& state) {
  std::vector<std::uint8_t> noise(bench::inputSize(std::uint64_t{64} << 20, unitBytes));
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  for (std::uint8_t& byte : noise) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    byte = static_cast<std::uint8_t>(seed >> 56);
  }
  const RawSignatureTable table(true);
  for (auto _ : state) benchmark::DoNotOptimize(dispatchChunk(table, noise));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * noise.size()));
}

BENCHMARK(readAndDispatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dispatchInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvicel
