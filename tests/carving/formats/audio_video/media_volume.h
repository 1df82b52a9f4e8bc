// Small volume images for the audio and video analyser tests: seeded noise
// with samples placed at unit boundaries, and a way to run one analyser on a
// hit in such a volume as the engine would, with a scan buffer of a few units
// so that the analyser has to read past it.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "carving/analysis/analyser_contract.h"

namespace orvicel::test {

// The bytes of a sample in tests/carving/formats/audio_video/data; the test fails
// when it cannot be read.
std::vector<std::uint8_t> mediaSample(std::string_view name);

class MediaVolume {
 public:
  explicit MediaVolume(std::uint32_t unitBytes = 512, std::uint32_t seed = 1);

  // Appends `units` units of noise.
  void addNoise(std::uint64_t units);
  // Appends the file at the next unit boundary (noise fills the gap) and
  // returns its offset.
  std::uint64_t addFile(std::span<const std::uint8_t> file);
  // Appends the file directly behind what is there, on no boundary.
  std::uint64_t addFileDirectlyBehind(std::span<const std::uint8_t> file);
  // Cuts the volume to `bytes`.
  void cutTo(std::uint64_t bytes) { bytes_.resize(bytes); }

  std::uint32_t unitBytes() const { return unitBytes_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  // What the carve source sees: a trailing part unit is no part of it.
  std::uint64_t wholeUnitBytes() const { return bytes_.size() / unitBytes_ * unitBytes_; }

 private:
  void fillToUnit();

  std::uint32_t unitBytes_;
  std::mt19937 noise_;
  std::vector<std::uint8_t> bytes_;
};

// Bytes for hand-made headers: text, and numbers in either byte order.
class ByteBuilder {
 public:
  ByteBuilder& text(std::string_view run) {
    bytes.insert(bytes.end(), run.begin(), run.end());
    return *this;
  }
  ByteBuilder& bigEndian(std::uint64_t value, unsigned width) {
    for (unsigned i = width; i-- > 0;) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }
  ByteBuilder& littleEndian(std::uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }
  ByteBuilder& filler(std::size_t count, std::uint8_t byte = 0) {
    bytes.insert(bytes.end(), count, byte);
    return *this;
  }
  ByteBuilder& append(std::span<const std::uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }

  std::vector<std::uint8_t> bytes;
};

// A hand-made file and the size its analyser must answer.
struct SizeCase {
  const char* what;
  std::vector<std::uint8_t> file;
  RawSize size;
};

struct AnalysedHit {
  RawSize size = rawSizeRejected;
  RawHitOutcome outcome;
};

// Runs the analyser on the hit at `hitOffset` (a unit boundary) with a scan
// buffer of `bufferUnits` units from there; the volume's whole units are the
// volume (a trailing part unit is not).
AnalysedHit analyseHit(RawSizeAnalyser analyser, const MediaVolume& volume, std::uint64_t hitOffset,
                       std::uint32_t bufferUnits = 4);

// Places the sample behind noise, as the engine meets it, and checks that the
// signature dispatch recognises its first unit as `dispatched`, that the
// catalogue row of that type names an analyser (and a pre-check that holds),
// and that the analyser ends the file at its last byte.
void expectSampleReachesItsAnalyser(std::span<const std::uint8_t> sample, RawTypeIndex dispatched);

}  // namespace orvicel::test
