/*
 * Measures how fast plain read() moves a file from the page cache, keeps that figure per file and
 * chunk size, and runs benchmark loops whose throughput is reported as a share of it.
 * readWholeFile is the one read pass behind all of it: measure uses it for the warm and timed
 * passes, and runChunkedPassesAgainstPlainRead uses it as the workload once the limit is known,
 * which measure's warm pass has by then put in the page cache.
 */
#include "benchmarks/support/plain_read_limit.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "benchmarks/support/benchmark_data.h"
#include "platform/page_memory.h"

namespace orvicel::bench {
namespace {

// One untimed warm pass, then whole-file passes until at least three have run and, outside a smoke
// run, half a second has passed; a smoke run stops after exactly three. Example: five passes of 64
// MiB in 0.4 s give 800 MiB/s.
double measure(const std::filesystem::path& file, std::size_t chunkBytes) {
  using Clock = std::chrono::steady_clock;
  constexpr int minimumPasses = 3;
  // As long as a benchmark runs; a smoke run times nothing worth the wait.
  const auto minimumTime = std::chrono::milliseconds(smokeRun() ? 0 : 500);

  const platform::PageMemory buffer = platform::PageMemory::allocate(chunkBytes);
  if (buffer.empty()) throw std::runtime_error("no memory for the read buffer");
  const auto chunk = buffer.bytes().first(chunkBytes);
  readWholeFile(file, chunk);  // into the page cache

  // Total bytes over total time, the figure the benchmarks report too.
  uint64_t bytes = 0;
  const auto start = Clock::now();
  for (int pass = 0; pass < minimumPasses || Clock::now() - start < minimumTime; ++pass) {
    bytes += readWholeFile(file, chunk);
  }
  const std::chrono::duration<double> seconds = Clock::now() - start;
  return static_cast<double>(bytes) / seconds.count();
}

}  // namespace

uint64_t readWholeFile(const std::filesystem::path& file, std::span<std::byte> buffer,
                       const std::function<void(std::span<const std::uint8_t>)>& eachChunk) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + file.string());
  uint64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    // End of file and a failing read both end the pass; the total counts only the bytes actually
    // read.
    if (got <= 0) break;
    total += static_cast<uint64_t>(got);
    if (eachChunk) eachChunk({reinterpret_cast<const std::uint8_t*>(buffer.data()), static_cast<std::size_t>(got)});
  }
  ::close(fd);
  return total;
}

void runChunkedPassesAgainstPlainRead(benchmark::State& state, const std::filesystem::path& file,
                                      uint64_t fileBytes, std::size_t chunkBytes,
                                      const std::function<void(std::span<const std::uint8_t>)>& eachChunk) {
  const double limit = plainReadBytesPerSecond(file, chunkBytes);
  const platform::PageMemory buffer = platform::PageMemory::allocate(chunkBytes);
  if (buffer.empty()) {
    state.SkipWithError("no memory for the read buffer");
    return;
  }
  const auto chunk = buffer.bytes().first(chunkBytes);
  // A pass that reads anything but fileBytes counts as a failed workload, so fileBytes must be the
  // file's exact size.
  runAgainstPlainRead(state, fileBytes, limit, [&] { return readWholeFile(file, chunk, eachChunk) == fileBytes; });
}

double plainReadBytesPerSecond(const std::filesystem::path& file, std::size_t chunkBytes) {
  static std::mutex guard;
  static std::map<std::pair<std::filesystem::path, std::size_t>, double> measured;
  // The lock is held through measure, so callers asking at once for a pair not yet known wait for
  // one measurement instead of timing overlapping reads.
  const std::lock_guard lock(guard);
  const auto key = std::make_pair(file, chunkBytes);
  const auto known = measured.find(key);
  if (known != measured.end()) return known->second;
  return measured[key] = measure(file, chunkBytes);
}

void reportAgainstPlainRead(benchmark::State& state, uint64_t bytesPerIteration, double plainReadBytesPerSecond,
                            std::chrono::steady_clock::duration elapsed) {
  const auto bytes = static_cast<double>(bytesPerIteration) * static_cast<double>(state.iterations());
  const double seconds = std::chrono::duration<double>(elapsed).count();
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  // Example: 10 iterations of 100 MiB in 0.5 s are 2000 MiB/s; against a limit of 4000 MiB/s the
  // ratio is 0.5.
  state.counters["vs_plain_read"] = bytes / seconds / plainReadBytesPerSecond;
  state.counters["plain_read_bytes_per_second"] =
      benchmark::Counter(plainReadBytesPerSecond, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

}  // namespace orvicel::bench
