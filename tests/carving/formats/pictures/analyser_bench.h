// A volume in memory for analyser tests: seeded noise with files placed at
// unit boundaries, analysed through the carve reader as the carving walk
// does it, with a scan buffer that ends soon after the hit so that the
// analyser must read past it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "carving/analysis/analyser_contract.h"

namespace orvicel::test {

// A committed sample of tests/carving/formats/pictures/data.
std::vector<std::uint8_t> pictureSample(std::string_view name);

class NoiseVolume {
 public:
  explicit NoiseVolume(std::size_t units, std::uint32_t unitBytes = 512, std::uint32_t seed = 1);

  std::uint32_t unitBytes() const { return unitBytes_; }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

  // Writes `file` from the start of `unit` on, as far as the volume reaches.
  // Returns the unit behind the file's end: where a file right behind it goes.
  std::size_t place(std::size_t unit, std::span<const std::uint8_t> file);

 private:
  std::uint32_t unitBytes_;
  std::vector<std::uint8_t> bytes_;
};

struct AnalyserRun {
  bool preChecked = false;  // the type's pre-check passed (or the type has none)
  RawSize size = rawSizeRejected;
  RawHitOutcome outcome;
  std::uint64_t bytesToVolumeEnd = 0;

  std::u16string_view name() const { return outcome.foundName.text(); }
};

// The hit at `unit` of `volume`, analysed by the catalogue's row of `type`:
// its pre-check on the unit, then its analyser, with a scan buffer of
// `bufferUnits` units from the hit on.
AnalyserRun analyseHit(RawTypeIndex type, std::span<const std::uint8_t> volume, std::uint32_t unitBytes,
                       std::size_t unit, std::size_t bufferUnits = 2);

// `file` alone at unit 1 of a noise volume of `volumeUnits` 512-byte units.
AnalyserRun analyseAlone(RawTypeIndex type, std::span<const std::uint8_t> file, std::size_t volumeUnits = 16);

std::u16string utf16(std::string_view ascii);
std::vector<std::uint8_t> bytesOf(std::string_view text);

}  // namespace orvicel::test
