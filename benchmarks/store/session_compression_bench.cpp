// The block codec over what a session file holds most of: a list of scan
// entries as a scan leaves it (names, sizes and clusters rising, most other
// fields zero). Compression and decompression are reported in MB/s of the
// list's bytes and set against copying the same bytes ("vs_memcpy": 1.0 is
// as fast as a plain copy).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "benchmarks/support/benchmark_data.h"
#include "core/compression/compressed_stream.h"
#include "filesystems/store/scan_entry.h"
#include "tests/core/memory_byte_stream.h"

namespace orvicel {
namespace {

// Builds `entries` records into one byte vector. mt19937 is seeded with 7, so every run gets the
// same bytes. Name offsets step by 24 and clusters rise by 1 to 64. folderId and parent change
// every 40 entries, and slotOffset cycles in steps of 96; for example, i = 41 gives folder 3 and
// slot 96. About one entry in five is deleted.
std::vector<std::uint8_t> entryListBytes(std::size_t entries) {
  std::vector<std::uint8_t> bytes(entries * scanEntrySize);
  std::mt19937 random(7);
  std::uint32_t cluster = 2;
  for (std::size_t i = 0; i < entries; ++i) {
    ScanEntry entry;
    entry.name.set(static_cast<std::uint32_t>(i * 24));
    entry.size.set(random() % 4'000'000);
    cluster += 1 + random() % 64;
    entry.firstCluster.set(cluster);
    entry.folderId.set(static_cast<std::uint32_t>(i / 40 + 2));
    entry.parent.set(static_cast<std::uint32_t>(i / 40 + 2));
    entry.slotOffset.set(static_cast<std::uint32_t>(i % 40 * 96));
    entry.deleted = (random() % 5 == 0) ? 1 : 0;
    // Deleted entries get one status value and all others get zero.
    entry.status = entry.deleted ? 110 : 0;
    entry.kind = 2;
    entry.attribute = 0x20;
    std::memcpy(&bytes[i * scanEntrySize], &entry, scanEntrySize);
  }
  return bytes;
}

double copySeconds(const std::vector<std::uint8_t>& area) {
  // Zero-filled before timing, so the copy's page faults are not counted.
  std::vector<std::uint8_t> target(area.size());
  const auto start = std::chrono::steady_clock::now();
  std::memcpy(target.data(), area.data(), area.size());
  benchmark::DoNotOptimize(target.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// MB/s is bytes × iterations / total seconds / 1e6. For example, 64 MB run 10 times in 2 s gives
// 320 MB/s. vs_memcpy divides one copy's time by the mean time per iteration.
void report(benchmark::State& state, std::size_t bytes, double seconds, double limitSeconds) {
  state.counters["MB/s"] = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / seconds / 1e6;
  state.counters["vs_memcpy"] = limitSeconds * static_cast<double>(state.iterations()) / seconds;
}

void compressEntryList(benchmark::State& state) {
  const std::vector<std::uint8_t> area = entryListBytes(static_cast<std::size_t>(state.range(0)));
  double seconds = 0;
  std::size_t streamBytes = 0;
  for (auto _ : state) {
    test::MemorySink sink;
    // Reserving first keeps the sink's growth out of the timed write.
    sink.written.reserve(area.size());
    const auto start = std::chrono::steady_clock::now();
    // A failed write is flagged but the loop goes on, and the time is still added.
    if (!writeCompressedStream(sink, area)) state.SkipWithError("write failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Only the last iteration's stream size is kept, for the ratio.
    streamBytes = sink.written.size();
  }
  report(state, area.size(), seconds, copySeconds(area));
  // List bytes over stream bytes. For example, 64 MB compressed to 16 MB gives 4.
  state.counters["ratio"] = static_cast<double>(area.size()) / static_cast<double>(streamBytes);
}

void decompressEntryList(benchmark::State& state) {
  const std::vector<std::uint8_t> area = entryListBytes(static_cast<std::size_t>(state.range(0)));
  test::MemorySink sink;
  // The stream is written once, untimed; every iteration then decompresses the same bytes.
  if (!writeCompressedStream(sink, area)) {
    state.SkipWithError("write failed");
    return;
  }
  std::vector<std::uint8_t> back(area.size());
  double seconds = 0;
  for (auto _ : state) {
    // A fresh source each iteration, so every read starts at the stream's first byte.
    test::MemorySource source(sink.written);
    const auto start = std::chrono::steady_clock::now();
    if (!readCompressedStream(source, back, sink.written.size())) state.SkipWithError("read failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Only the last iteration's output is compared with the original list.
  if (back != area) state.SkipWithError("round trip differs");
  report(state, area.size(), seconds, copySeconds(area));
}

const auto listEntries = static_cast<std::int64_t>(bench::inputSize(1'000'000));
BENCHMARK(compressEntryList)->Arg(listEntries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decompressEntryList)->Arg(listEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
