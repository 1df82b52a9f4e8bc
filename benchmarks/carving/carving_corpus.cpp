/*
 * Builds the carving corpus images and works out where each sample lands in them. corpusSamples
 * reads the fixture files in name order, and writeCorpus hands them to writeMixed or
 * writeBackToBack by kind. Each writer seeds its own mt19937_64 with a fixed value and draws the
 * same numbers whether or not it has a stream. So a call with a null stream returns the same
 * placements as the call that wrote the image, which is how write_carving_corpus lists them.
 */
#include "benchmarks/carving/carving_corpus.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>

#include "benchmarks/support/benchmark_data.h"

namespace orvicel::bench {
namespace {

// The mixed image is filled one block of this size at a time, so no sample ever crosses a block
// boundary.
constexpr std::size_t blockBytes = std::size_t{1} << 20;

bool isMediaSample(const std::filesystem::path& file) {
  constexpr std::array<std::string_view, 7> extensions = {".wav", ".mp3", ".avi", ".mp4", ".pdf", ".docx", ".xlsx"};
  return std::find(extensions.begin(), extensions.end(), file.extension().string()) != extensions.end();
}

std::uint64_t roundedToSectors(std::uint64_t bytes) {
  // Rounds up to whole sectors, e.g. 1000 bytes gives (1000 + 511) / 512 * 512 = 1024; 0 stays 0.
  return (bytes + corpusSectorBytes - 1) / corpusSectorBytes * corpusSectorBytes;
}

std::vector<CorpusPlacement> writeMixed(const std::vector<CorpusSample>& samples, std::ostream* out) {
  const std::uint64_t imageBytes = corpusBytes();
  std::vector<CorpusPlacement> placements;
  std::mt19937_64 random(20261215);
  std::vector<char> block(blockBytes);
  // Each pass produces a whole block, so the image is written in whole blocks.
  for (std::uint64_t written = 0; written < imageBytes; written += block.size()) {
    for (std::size_t i = 0; i < block.size(); i += 8) {
      const std::uint64_t word = random();
      std::copy_n(reinterpret_cast<const char*>(&word), 8, block.data() + i);
    }
    // The first sample of a block starts at one of its first 64 sectors, 0 to 32256 bytes in.
    std::size_t at = (random() % 64) * corpusSectorBytes;
    while (!samples.empty()) {
      const std::size_t index = random() % samples.size();
      const auto& sample = samples[index].bytes;
      // A sample that does not fit in the rest of the block ends this block's placements. A sample
      // larger than a block is never placed. The index drawn for it is still used up, which keeps
      // the sequence fixed.
      if (at + sample.size() > block.size()) break;
      std::copy(sample.begin(), sample.end(), block.data() + at);
      // Offsets are absolute in the image; both `written` and `at` only grow, so placements come
      // out in offset order.
      placements.push_back({written + at, index});
      // The next sample starts after this one's sector-rounded end plus 0 to 127 sectors of noise,
      // so every offset stays sector aligned.
      at += roundedToSectors(sample.size()) + (random() % 128) * corpusSectorBytes;
    }
    if (out != nullptr) out->write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  return placements;
}

std::vector<CorpusPlacement> writeBackToBack(const std::vector<CorpusSample>& samples, std::ostream* out) {
  const std::uint64_t imageBytes = corpusBytes();
  std::vector<CorpusPlacement> placements;
  std::mt19937_64 random(20261217);
  const std::vector<char> zeros(blockBytes);
  std::uint64_t at = 0;
  while (!samples.empty()) {
    const std::size_t index = random() % samples.size();
    const auto& sample = samples[index].bytes;
    // The walk stops at the first drawn sample whose sector-rounded end would pass the image size.
    const std::uint64_t next = at + roundedToSectors(sample.size());
    if (next > imageBytes) break;
    placements.push_back({at, index});
    if (out != nullptr) {
      out->write(sample.data(), static_cast<std::streamsize>(sample.size()));
      // Zero-pads only up to the next sector boundary, fewer than 512 bytes, well within `zeros`.
      out->write(zeros.data(), static_cast<std::streamsize>(next - at - sample.size()));
    }
    at = next;
  }
  // Fills the rest of the image with zeros in pieces of up to 1 MiB; without a stream only
  // placements are wanted, so this is skipped.
  for (; out != nullptr && at < imageBytes; at += std::min<std::uint64_t>(zeros.size(), imageBytes - at)) {
    out->write(zeros.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(zeros.size(), imageBytes - at)));
  }
  return placements;
}

}  // namespace

std::uint64_t corpusBytes() { return inputSize(std::uint64_t{512} << 20, blockBytes); }

std::vector<CorpusSample> corpusSamples(CorpusKind kind) {
  const auto folder = std::filesystem::path(ORVICEL_SOURCE_DIR) / "tests/fixtures/carving/samples";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Compressed fixtures are left out; only the files stored as they are go in.
    if (entry.path().extension() == ".xz") continue;
    if (kind == CorpusKind::media && !isMediaSample(entry.path())) continue;
    files.push_back(entry.path());
  }
  // The directory_iterator order is unspecified; sorting fixes sample indices, which placements
  // refer to, across runs and machines.
  std::sort(files.begin(), files.end());
  std::vector<CorpusSample> samples;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    samples.push_back({path.filename().string(),
                       std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  return samples;
}

std::vector<CorpusPlacement> writeCorpus(CorpusKind kind, const std::vector<CorpusSample>& samples, std::ostream* out) {
  // Any kind other than mixed is laid back to back.
  return kind == CorpusKind::mixed ? writeMixed(samples, out) : writeBackToBack(samples, out);
}

const char* corpusImageName(CorpusKind kind) {
  return kind == CorpusKind::mixed ? "carving-mixed-512MiB.img" : "carving-media-512MiB.img";
}

}  // namespace orvicel::bench
