// The carving benchmarks' corpus images: the carving samples of
// tests/fixtures (those stored uncompressed) laid into 512 MiB (scaled by
// benchmark_data.h in a smoke run) at places a
// fixed seed chooses, so that every run, and every tool timed on the image,
// sees the same bytes. The writer knows where each sample went: a tool
// comparing carvers checks their output against that list.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace orvicel::bench {

inline constexpr std::uint32_t corpusSectorBytes = 512;

// The corpus image's size.
std::uint64_t corpusBytes();

struct CorpusSample {
  std::string name;  // its file name in the samples folder
  std::vector<char> bytes;
};

struct CorpusPlacement {
  std::uint64_t offset = 0;  // a multiple of corpusSectorBytes
  std::size_t sample = 0;    // index into the samples the corpus was made of
};

enum class CorpusKind : std::uint8_t {
  // Pseudo-random noise holding samples of every kind about eight times per
  // MiB, each at a sector of its own with noise between.
  mixed,
  // Audio, video and documents back to back, each starting at the sector
  // after the previous one ends; the rest of a sector is zeros.
  media,
};

// The samples a corpus of `kind` is made of, sorted by name.
std::vector<CorpusSample> corpusSamples(CorpusKind kind);

// Writes corpusBytes() of a corpus of `kind` made of `samples` to `out` (none:
// only where the samples go is worked out) and returns the placements in
// the order of their offsets.
std::vector<CorpusPlacement> writeCorpus(CorpusKind kind, const std::vector<CorpusSample>& samples, std::ostream* out);

// The image's file name in the benchmark data folder.
const char* corpusImageName(CorpusKind kind);

}  // namespace orvicel::bench
