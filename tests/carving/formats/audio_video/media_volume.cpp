/*
 * Builds volume images for the analyser tests and runs analysers on them. MediaVolume appends
 * noise drawn from a seeded mt19937, and files either on unit boundaries or directly behind, so
 * equal calls give equal bytes. analyseHit wraps the whole units as a carve source, gives the
 * analyser a scan buffer starting at the hit plus a reader for the bytes past it, and returns the
 * size and outcome. expectSampleReachesItsAnalyser follows the engine's path: signature
 * recognition of the hit's unit, the catalogue row, its pre-check, then analyseHit.
 */
#include "tests/carving/formats/audio_video/media_volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "carving/dispatch/recognition.h"
#include "carving/reader/carve_reader.h"
#include "carving/types/catalogue.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {

std::vector<std::uint8_t> mediaSample(std::string_view name) {
  std::string path = "tests/carving/formats/audio_video/data/";
  path += name;
  // The path is relative to the source tree. An empty result fails the test but is still returned.
  std::vector<std::uint8_t> bytes = readFileBytes(sourcePath(path));
  EXPECT_FALSE(bytes.empty()) << "no sample " << name;
  return bytes;
}

MediaVolume::MediaVolume(std::uint32_t unitBytes, std::uint32_t seed) : unitBytes_(unitBytes), noise_(seed) {}

void MediaVolume::addNoise(std::uint64_t units) {
  // Each byte is the low eight bits of one draw. Noise starts wherever the volume ends and is not
  // padded to a unit first.
  for (std::uint64_t i = 0; i < units * unitBytes_; ++i) bytes_.push_back(static_cast<std::uint8_t>(noise_()));
}

// Pads with noise to the next unit multiple. An empty or already aligned volume gets nothing, so a
// first file lands at 0.
void MediaVolume::fillToUnit() {
  while (bytes_.size() % unitBytes_ != 0) bytes_.push_back(static_cast<std::uint8_t>(noise_()));
}

std::uint64_t MediaVolume::addFile(std::span<const std::uint8_t> file) {
  fillToUnit();
  return addFileDirectlyBehind(file);
}

std::uint64_t MediaVolume::addFileDirectlyBehind(std::span<const std::uint8_t> file) {
  const std::uint64_t offset = bytes_.size();
  bytes_.insert(bytes_.end(), file.begin(), file.end());
  return offset;
}

AnalysedHit analyseHit(RawSizeAnalyser analyser, const MediaVolume& volume, std::uint64_t hitOffset,
                       std::uint32_t bufferUnits) {
  MemoryCarveSource source(volume.bytes(), volume.unitBytes());
  CarveReader reader(source);
  const std::uint64_t volumeBytes = source.unitCount() * volume.unitBytes();
  EXPECT_LT(hitOffset, volumeBytes);
  EXPECT_EQ(hitOffset % volume.unitBytes(), 0u);
  // The buffer is clipped to the volume's end: with 512-byte units, four units from offset 5,632
  // of a 6,144-byte volume give only 512 bytes.
  const std::uint64_t bufferBytes = std::min<std::uint64_t>(std::uint64_t{bufferUnits} * volume.unitBytes(), volumeBytes - hitOffset);
  const auto buffer = volume.bytes().subspan(static_cast<std::size_t>(hitOffset), static_cast<std::size_t>(bufferBytes));
  reader.setScanBuffer(buffer, hitOffset / volume.unitBytes());
  RawAnalysis analysis{buffer, hitOffset, reader, 0, {}};
  AnalysedHit hit;
  hit.size = analyser(analysis);
  hit.outcome = analysis.outcome;
  // Whatever the analyser answers, it must not reach past the whole units.
  EXPECT_LE(hit.size, volumeBytes - hitOffset) << "a size past the volume's end";
  return hit;
}

void expectSampleReachesItsAnalyser(std::span<const std::uint8_t> sample, RawTypeIndex dispatched) {
  // Built on the first call and kept for every later one.
  static const RawSignatureTable table(true);
  MediaVolume volume;
  volume.addNoise(2);
  const std::uint64_t at = volume.addFile(sample);
  volume.addNoise(2);

  // Recognition sees only the first rawUnitHeadBytes of the hit's unit, as it does in the engine.
  const RawUnitHead head(volume.bytes().subspan(static_cast<std::size_t>(at)).first<rawUnitHeadBytes>());
  const RawRecognition recognised = recogniseUnit(table, head);
  ASSERT_EQ(recognised.type, dispatched);
  const RawFileType* row = findRawType(recognised.type);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->dispatchedBySize());
  if (row->preCheck != nullptr) {
    EXPECT_TRUE(row->preCheck(head));
  }
  EXPECT_EQ(analyseHit(row->analyser, volume, at).size, sample.size());
}

}  // namespace orvicel::test
