// The machine's limit for a read workload: how fast plain read() moves the same
// file from the page cache in the same chunks. A benchmark reports its share
// of that limit, so that its figures mean the same on a fast and a slow
// machine.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace orvicel::bench {

// Warms the page cache with the whole file, then times whole-file passes of
// read() into one page-aligned buffer for at least half a second.
// Measured once per file and chunk size, however often a benchmark asks.
double plainReadBytesPerSecond(const std::filesystem::path& file, std::size_t chunkBytes);

// Runs the benchmark loop; each call of `readOnce` moves bytesPerIteration
// bytes and returns false when it fails. Reports the benchmark's bytes/s, the
// limit as "plain_read_bytes_per_second" and the ratio of the two as
// "vs_plain_read" (1.0: as fast as plain read()).
template <typename ReadOnce>
void runAgainstPlainRead(benchmark::State& state, uint64_t bytesPerIteration, double plainReadBytesPerSecond,
                         ReadOnce readOnce);

// One pass of read() over the whole file in chunks of the buffer's size,
// each chunk handed to `eachChunk` when there is one; the bytes read.
// Throws when the file cannot be opened.
uint64_t readWholeFile(const std::filesystem::path& file, std::span<std::byte> buffer,
                       const std::function<void(std::span<const std::uint8_t>)>& eachChunk = {});

// The benchmark loop over whole-file passes in chunks of `chunkBytes`, each
// chunk handed to `eachChunk`, reported against plain read() of the file.
void runChunkedPassesAgainstPlainRead(benchmark::State& state, const std::filesystem::path& file,
                                      uint64_t fileBytes, std::size_t chunkBytes,
                                      const std::function<void(std::span<const std::uint8_t>)>& eachChunk);

void reportAgainstPlainRead(benchmark::State& state, uint64_t bytesPerIteration, double plainReadBytesPerSecond,
                            std::chrono::steady_clock::duration elapsed);

template <typename ReadOnce>
void runAgainstPlainRead(benchmark::State& state, uint64_t bytesPerIteration, double plainReadBytesPerSecond,
                         ReadOnce readOnce) {
  // Timed here as well as by the library, which does not show a benchmark its
  // own elapsed time; the two differ by the loop's bookkeeping only.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!readOnce()) {
      state.SkipWithError("the workload failed");
      break;
    }
  }
  if (state.error_occurred()) return;
  reportAgainstPlainRead(state, bytesPerIteration, plainReadBytesPerSecond, std::chrono::steady_clock::now() - start);
}

}  // namespace orvicel::bench
