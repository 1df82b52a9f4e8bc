/*
 * Loads the committed sample files and measures them with a size analyser inside a noise volume.
 * programSample reads a file from the samples directory and records a failure without stopping, so
 * a missing sample yields empty bytes. analyseBeforeFollower builds noise, then the file, then the
 * follower directly behind it, then noise, and hands the hit to analyseHit.
 */
#include "tests/carving/formats/programs/program_sample.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {

std::vector<std::uint8_t> programSample(std::string_view name) {
  const std::string path = "tests/carving/formats/programs/data/" + std::string(name);
  std::vector<std::uint8_t> bytes = readFileBytes(sourcePath(path));
  EXPECT_FALSE(bytes.empty()) << "no sample " << name;
  return bytes;
}

AnalysedHit analyseBeforeFollower(RawSizeAnalyser analyser, std::span<const std::uint8_t> file,
                                  std::span<const std::uint8_t> follower, std::uint32_t unitBytes) {
  MediaVolume volume(unitBytes, static_cast<std::uint32_t>(file.size()));
  volume.addNoise(2);
  const std::uint64_t at = volume.addFile(file);
  volume.addFileDirectlyBehind(follower);
  volume.addNoise(1);
  return analyseHit(analyser, volume, at, 1);
}

}  // namespace orvicel::test
