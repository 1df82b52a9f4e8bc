// The whole carving walk as a free-space scan runs it: the image is read
// from the page cache in 1 MiB buffers, each handed to the engine, whose
// read-ahead windows read the image too; every hit is listed as the program
// lists it. Reported against plain read() of the same file in the same
// chunks ("vs_plain_read": 1.0 means the walk costs nothing beside the read).
//
// "walk_in_memory": the walk alone over 64 MiB of noise already in memory.
// "walk_noise": 1 GiB of noise (the dispatch benchmark's file), where almost
// nothing is found. "walk_mixed_corpus": 512 MiB of noise holding the
// carving samples about eight times per MiB; "walk_media_corpus": 512 MiB of
// audio, video and documents back to back (carving_corpus.h). The images are
// kept in the build folder, so other carving tools can be timed on the same
// bytes (compare_with_photorec.sh).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <vector>

#include "app/startup/program_wiring.h"
#include "benchmarks/carving/carving_corpus.h"
#include "benchmarks/support/benchmark_data.h"
#include "benchmarks/support/plain_read_limit.h"
#include "carving/engine/carving_scan.h"
#include "carving/engine/region_walk.h"
#include "platform/page_memory.h"
#include "scan/exploration.h"

namespace orvicel {
namespace {

constexpr std::size_t chunkBytes = std::size_t{1} << 20;
const std::uint64_t noiseBytes = bench::inputSize(std::uint64_t{1} << 30, chunkBytes);
constexpr std::uint32_t sectorBytes = 512;

// The image file as the engine's source for what it reads past a buffer.
class FileCarveSource final : public CarveSource {
 public:
  FileCarveSource(const std::filesystem::path& file, std::uint64_t bytes)
      : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)), units_(bytes / sectorBytes) {}
  ~FileCarveSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FileCarveSource(const FileCarveSource&) = delete;
  FileCarveSource& operator=(const FileCarveSource&) = delete;

  bool opened() const { return fd_ >= 0; }
  std::uint32_t unitBytes() const override { return sectorBytes; }
  std::uint64_t unitCount() const override { return units_; }
  bool readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) override {
    return firstUnit <= units_ && out.size() / sectorBytes <= units_ - firstUnit &&
           ::pread(fd_, out.data(), out.size(), static_cast<off_t>(firstUnit * sectorBytes)) ==
               static_cast<ssize_t>(out.size());
  }

 private:
  int fd_;
  std::uint64_t units_;
};

// Nothing stops a benchmark's text measure early.
const std::atomic<bool> neverStopped{false};

class QuietEvents final : public RawCarveEvents {
 public:
  void insertRawTypeItem(const RawFileType&, bool) override {}
};

class NoMarks final : public RawClusterMarks {
 public:
  void mark(std::uint64_t, std::uint8_t) override {}
};

// One scan of the whole image; the items it listed, or none when a read failed.
std::optional<std::uint64_t> carveOnce(const ProgramWiring& wiring, FileCarveSource& source,
                                       std::span<std::uint8_t> buffer) {
  Exploration exploration;
  NoMarks marks;
  QuietEvents events;
  const auto text = wiring.makeTextDetection(exploration.control.abortAll, neverStopped);
  CarvingScan scan({source, exploration.lists, marks, *text, events, exploration.control.abortAll});
  if (!carveRegion(scan.engine(), source, buffer, 0, source.unitCount())) return std::nullopt;
  return scan.engine().itemsListed();
}

void walk(benchmark::State& state, const std::filesystem::path& file, std::uint64_t bytes) {
  const ProgramWiring wiring;
  const double limit = bench::plainReadBytesPerSecond(file, chunkBytes);
  FileCarveSource source(file, bytes);
  const platform::PageMemory buffer = platform::PageMemory::allocate(chunkBytes);
  if (!source.opened() || buffer.empty()) {
    state.SkipWithError("cannot open the image or allocate the buffer");
    return;
  }
  const std::span<std::uint8_t> bufferBytes(reinterpret_cast<std::uint8_t*>(buffer.data()), chunkBytes);
  std::uint64_t items = 0;
  bench::runAgainstPlainRead(state, bytes, limit, [&] {
    const auto listed = carveOnce(wiring, source, bufferBytes);
    items = listed.value_or(0);
    return listed.has_value();
  });
  state.counters["items"] = static_cast<double>(items);
}

void walkNoise(benchmark::State& state) {
  walk(state, bench::benchmarkDataFile("carving-noise-1GiB.img", noiseBytes), noiseBytes);
}

void walkCorpus(benchmark::State& state, bench::CorpusKind kind) {
  const auto samples = bench::corpusSamples(kind);
  const std::uint64_t bytes = bench::corpusBytes();
  const auto image = bench::benchmarkDataFile(bench::corpusImageName(kind), bytes,
                                              [&](std::ostream& out) { bench::writeCorpus(kind, samples, &out); });
  walk(state, image, bytes);
}

void walkInMemory(benchmark::State& state) {
  const ProgramWiring wiring;
  std::vector<std::uint8_t> noise(bench::inputSize(std::uint64_t{64} << 20, chunkBytes));
  std::mt19937_64 random(7);
  for (std::size_t i = 0; i < noise.size(); i += 8) {
    const std::uint64_t word = random();
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&word), 8, noise.data() + i);
  }
  MemoryCarveSource source(noise, sectorBytes);
  for (auto _ : state) {
    Exploration exploration;
    NoMarks marks;
    QuietEvents events;
    const auto text = wiring.makeTextDetection(exploration.control.abortAll, neverStopped);
    CarvingScan scan({source, exploration.lists, marks, *text, events, exploration.control.abortAll});
    for (std::size_t at = 0; at < noise.size(); at += chunkBytes) {
      scan.engine().scanRawBuffer(std::span<const std::uint8_t>(noise).subspan(at, chunkBytes), at / sectorBytes);
    }
    benchmark::DoNotOptimize(scan.engine().itemsListed());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * noise.size()));
}

BENCHMARK(walkInMemory)->Name("walk_in_memory")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(walkNoise)->Name("walk_noise")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(walkCorpus, mixed, bench::CorpusKind::mixed)
    ->Name("walk_mixed_corpus")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(walkCorpus, media, bench::CorpusKind::media)
    ->Name("walk_media_corpus")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace orvicel
