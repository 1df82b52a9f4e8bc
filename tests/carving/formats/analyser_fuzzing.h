// The fuzzing rule every family of size analysers obeys: the first byte
// chooses the unit size and where the scan buffer ends, the rest is the
// volume with the hit at its start. No analyser may crash, read outside what
// the reader hands out (the sanitizers watch), or answer a size past the
// volume's end (which aborts).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "carving/analysis/analyser_contract.h"
#include "carving/reader/carve_reader.h"
#include "carving/types/raw_file_type.h"

namespace orvicel::test {

// The distinct size analysers of a family's rows, in row order: what a fuzz
// target runs follows the catalogue, so a new type's analyser is fuzzed as
// soon as its row names it.
inline std::vector<RawSizeAnalyser> analysersOf(std::span<const RawFileType> family) {
  std::vector<RawSizeAnalyser> analysers;
  for (const RawFileType& type : family) {
    if (type.analyser != nullptr && std::find(analysers.begin(), analysers.end(), type.analyser) == analysers.end()) {
      analysers.push_back(type.analyser);
    }
  }
  return analysers;
}

// The volume the first byte's rest makes; empty when it holds no whole unit.
inline std::span<const std::uint8_t> fuzzedVolume(const std::uint8_t* data, std::size_t size) {
  return size < 1 ? std::span<const std::uint8_t>{} : std::span<const std::uint8_t>(data + 1, size - 1);
}

inline void runAnalysersOnFuzzedVolume(const std::uint8_t* data, std::size_t size,
                                       std::span<const RawSizeAnalyser> analysers) {
  if (size < 1) return;
  const std::uint32_t unitBytes = 512u << (data[0] % 4);
  const auto volume = fuzzedVolume(data, size);
  MemoryCarveSource source(volume, unitBytes);
  if (source.unitCount() == 0) return;
  const std::uint64_t volumeBytes = source.unitCount() * unitBytes;
  const std::uint64_t bufferUnits = std::min<std::uint64_t>(1 + (data[0] >> 2) % 8, source.unitCount());
  const auto buffer = volume.first(static_cast<std::size_t>(bufferUnits * unitBytes));

  for (const RawSizeAnalyser analyser : analysers) {
    CarveReader reader(source);
    reader.setScanBuffer(buffer, 0);
    RawAnalysis analysis{buffer, 0, reader, 0, {}};
    if (analyser(analysis) > volumeBytes) std::abort();
  }
}

}  // namespace orvicel::test
