/*
 * Builds volumes of seeded noise in memory and runs one catalogue row's pre-check and analyser on
 * a hit inside them. NoiseVolume fills its units from a Mersenne Twister and lets files be copied
 * in at unit boundaries. analyseHit wraps the bytes in a memory carve source and reader, gives the
 * reader a scan buffer of a few units starting at the hit, and gathers the pre-check result, size
 * and outcome into an AnalyserRun. analyseAlone chains the two with the file at unit 1.
 */
#include "tests/carving/formats/pictures/analyser_bench.h"

#include <algorithm>
#include <random>

#include "carving/reader/carve_reader.h"
#include "carving/types/catalogue.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {

std::vector<std::uint8_t> pictureSample(std::string_view name) {
  return readFileBytes(sourcePath("tests/carving/formats/pictures/data/" + std::string(name)));
}

NoiseVolume::NoiseVolume(std::size_t units, std::uint32_t unitBytes, std::uint32_t seed)
    : unitBytes_(unitBytes), bytes_(units * unitBytes) {
  std::mt19937 noise(seed);
  // The same seed always gives the same bytes; each byte is the low eight bits of one 32-bit draw.
  for (auto& byte : bytes_) byte = static_cast<std::uint8_t>(noise());
}

std::size_t NoiseVolume::place(std::size_t unit, std::span<const std::uint8_t> file) {
  // A unit past the end is clamped to the volume's size, so nothing is copied.
  const std::size_t start = std::min(unit * unitBytes_, bytes_.size());
  const std::size_t length = std::min(file.size(), bytes_.size() - start);
  std::copy_n(file.begin(), length, bytes_.begin() + static_cast<std::ptrdiff_t>(start));
  // Rounds up: a 513-byte file placed at unit 1 with 512-byte units returns 3, even when the copy
  // was cut short.
  return unit + (file.size() + unitBytes_ - 1) / unitBytes_;
}

AnalyserRun analyseHit(RawTypeIndex type, std::span<const std::uint8_t> volume, std::uint32_t unitBytes,
                       std::size_t unit, std::size_t bufferUnits) {
  const RawFileType* row = findRawType(type);
  MemoryCarveSource source(volume, unitBytes);
  CarveReader reader(source);
  const std::size_t start = unit * unitBytes;
  // The buffer holds `bufferUnits` units, or fewer where the volume ends sooner. `unit` must lie
  // within the volume.
  const auto buffer = volume.subspan(start, std::min(bufferUnits * unitBytes, volume.size() - start));
  reader.setScanBuffer(buffer, unit);

  AnalyserRun run;
  run.bytesToVolumeEnd = volume.size() - start;
  // A row without a pre-check counts as passed. A failed pre-check, or a row without an analyser,
  // returns with the size still rejected.
  run.preChecked = row->preCheck == nullptr || row->preCheck(buffer);
  if (!run.preChecked || row->analyser == nullptr) return run;
  RawAnalysis analysis{buffer, start, reader, 0, {}};
  run.size = row->analyser(analysis);
  run.outcome = analysis.outcome;
  return run;
}

AnalyserRun analyseAlone(RawTypeIndex type, std::span<const std::uint8_t> file, std::size_t volumeUnits) {
  // Unit 0 stays noise, so the hit never starts the volume.
  NoiseVolume volume(volumeUnits, 512, 3);
  volume.place(1, file);
  return analyseHit(type, volume.bytes(), 512, 1);
}

std::u16string utf16(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace orvicel::test
