// The carving walk's text pass: every unit that is not empty offered to the
// 8-bit detector, and to the UTF-16 one when it looks like UTF-16, the units
// a hit covers skipped. Over noise this is the text pre-test alone (no unit
// starts a text); over plain text nearly all the work is the measure that
// follows a text through its units. Both read a 1 GiB file from the page
// cache in 1 MiB chunks and report against plain read() of the same file
// ("vs_plain_read": 1.0 means the pass costs nothing beside the read);
// "noiseInMemory" is the pre-test alone over 64 MiB already in memory.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "benchmarks/support/benchmark_data.h"
#include "benchmarks/support/plain_read_limit.h"
#include "tests/carving/text/text_pass.h"

namespace orvicel {
namespace {

constexpr std::size_t chunkBytes = std::size_t{1} << 20;
constexpr std::uint32_t unitBytes = 512;
const std::uint64_t fileBytes = bench::inputSize(std::uint64_t{1} << 30, chunkBytes);

// Texts found in the chunk; the chunk is its own volume and scan buffer, so
// a text is followed no further than the chunk's end.
std::uint64_t textPass(std::span<const std::uint8_t> chunk) {
  static const std::atomic<bool> never{false};
  return test::runTextPass(chunk, unitBytes, static_cast<std::uint32_t>(chunk.size() / unitBytes), {never, never})
      .size();
}

void writePlainText(std::ostream& out) {
  static constexpr std::string_view line =
      "The keeper noted the wind, the colour of the sea and the ships that passed the point.\r\n";
  std::string block;
  while (block.size() + line.size() <= chunkBytes) block += line;
  block.resize(chunkBytes, '.');
  for (std::uint64_t written = 0; written < fileBytes; written += chunkBytes) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

void readAndDetect(benchmark::State& state, const std::filesystem::path& file) {
  std::uint64_t texts = 0;
  bench::runChunkedPassesAgainstPlainRead(state, file, fileBytes, chunkBytes, [&](std::span<const std::uint8_t> chunk) {
    texts += textPass(chunk);
    benchmark::DoNotOptimize(texts);
  });
  state.counters["texts_per_GiB"] = bench::perGiB(static_cast<double>(texts), fileBytes, state.iterations());
}

void noiseFromPageCache(benchmark::State& state) {
  readAndDetect(state, bench::benchmarkDataFile("carving-noise-1GiB.img", fileBytes));
}

void plainTextFromPageCache(benchmark::State& state) {
  readAndDetect(state, bench::benchmarkDataFile("carving-text-1GiB.txt", fileBytes, writePlainText));
}

void noiseInMemory(benchmark::State& state) {
  std::vector<std::uint8_t> noise(bench::inputSize(std::uint64_t{64} << 20, chunkBytes));
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  for (std::size_t at = 0; at < noise.size(); at += sizeof seed) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    std::memcpy(noise.data() + at, &seed, sizeof seed);
  }
  for (auto _ : state) {
    std::uint64_t texts = 0;
    for (std::size_t at = 0; at < noise.size(); at += chunkBytes) texts += textPass({noise.data() + at, chunkBytes});
    benchmark::DoNotOptimize(texts);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * noise.size()));
}

BENCHMARK(noiseFromPageCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(plainTextFromPageCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(noiseInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvicel
