// Volumes for the analyser tests: samples placed at unit boundaries between
// seeded noise, and the engine's call of an analyser on a hit in them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "carving/analysis/analyser_contract.h"
#include "tests/support/param_names.h"

namespace orvicel::test {

class CarveVolume {
 public:
  explicit CarveVolume(std::uint32_t unitBytes, std::uint32_t seed = 1);

  // Appends `count` bytes of noise.
  void addNoise(std::size_t count);
  // Fills the volume with noise up to the next unit boundary, appends
  // `file` there and answers its offset.
  std::uint64_t addFile(std::span<const std::uint8_t> file);
  // Noise up to the next unit boundary, so that the volume is whole units.
  void endWithNoise();

  std::uint32_t unitBytes() const { return unitBytes_; }
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::uint32_t unitBytes_;
  std::uint32_t state_;
  std::vector<std::uint8_t> bytes_;
};

// A volume of noise holding `file` at a unit boundary a few units in, and
// `follower` from the next unit boundary behind it, as files lie on a disk.
struct PlacedFile {
  CarveVolume volume;
  std::uint64_t offset = 0;
};
PlacedFile placeBetweenNoise(std::span<const std::uint8_t> file, std::span<const std::uint8_t> follower,
                             std::uint32_t unitBytes, std::uint32_t seed);

struct AnalysedHit {
  RawSize size = rawSizeRejected;
  RawHitOutcome outcome;
};

// Runs `analyser` on the hit at `offset` (a unit boundary) as the engine
// does: the scan buffer holds `bufferUnits` units from the hit (fewer at the
// volume's end) and everything else is read through the carve reader.
AnalysedHit analyseHit(std::span<const std::uint8_t> volume, std::uint32_t unitBytes, std::uint64_t offset,
                       RawSizeAnalyser analyser, std::size_t bufferUnits = 8);

// The name of a case of a sample table run at several unit sizes: the
// sample's file name and the unit size.
template <typename SampleCase>
std::string sampleCaseName(const testing::TestParamInfo<std::tuple<SampleCase, std::uint32_t>>& suiteCase) {
  return caseName(std::get<0>(suiteCase.param).file) + "Unit" + std::to_string(std::get<1>(suiteCase.param));
}

// A sample file of the archive tests' data folder.
std::vector<std::uint8_t> archiveSample(std::string_view name);

}  // namespace orvicel::test
