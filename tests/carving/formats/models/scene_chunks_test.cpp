// 3D scenes: a 3D Studio cube written by assimp, LightWave and Blender
// files written by models.py, each carved from noise with another scene
// directly behind; then the damage each walk must notice.
#include <gtest/gtest.h>

#include "carving/formats/models/scene_chunks.h"
#include "tests/carving/formats/audio_video/media_volume.h"
#include "tests/carving/formats/programs/program_sample.h"

namespace orvicel::test {
namespace {

// The follower is a file placed right behind the sample, so an analyser that overruns the sample's
// end would run into a file of a similar kind.
struct SceneCase {
  std::string_view sample;
  RawSizeAnalyser analyser;
  std::string_view follower;
};

// Each Blender sample is followed by one of another pointer size or byte order. The LightWave
// triangle is followed by the 3DS cube.
constexpr SceneCase sceneCases[] = {
    {"cube.3ds", &analyse3ds, "cube.3ds"},
    {"triangle.lwo", &analyseLwo, "cube.3ds"},
    {"scene64.blend", &analyseBlend, "scene32.blend"},
    {"scene32.blend", &analyseBlend, "scene64.blend"},
    {"scene32-big-endian.blend", &analyseBlend, "scene32.blend"},
};

class Scene : public ::testing::TestWithParam<std::tuple<SceneCase, std::uint32_t>> {};

TEST_P(Scene, EndsAtItsLastByteChecked) {
  const auto& [sceneCase, unitBytes] = GetParam();
  const auto sample = programSample(sceneCase.sample);
  const AnalysedHit hit = analyseBeforeFollower(sceneCase.analyser, sample, programSample(sceneCase.follower), unitBytes);
  EXPECT_EQ(hit.size, sample.size());
  EXPECT_EQ(hit.outcome.status, RawHitStatus::verified);
}

// Five samples at two unit sizes: ten tests.
INSTANTIATE_TEST_SUITE_P(Scenes, Scene, ::testing::Combine(::testing::ValuesIn(sceneCases), ::testing::Values(512u, 4096u)));

// One byte, `byte`, is written at offset `at` of the sample before it is analysed.
struct SceneDamage {
  const char* what;
  std::string_view sample;
  RawSizeAnalyser analyser;
  std::size_t at;
  std::uint8_t byte;
  RawSize size;  // ~0: the sample's own size
  RawHitStatus status;
};

// All bits set. The check below replaces it with the damaged file's own length.
constexpr RawSize ownSize = ~RawSize{0};

// Broken lengths past the first chunk keep the whole file as an estimate. Damage to the header or
// the first child rejects the hit, which then stays unverified.
TEST(Scene, DamageIsRejectedOrEstimated) {
  const SceneDamage damages[] = {
      {"3DS child length broken", "cube.3ds", &analyse3ds, 8, 0x07, ownSize, RawHitStatus::estimated},
      {"3DS first child past the main chunk", "cube.3ds", &analyse3ds, 10, 0x10, rawSizeRejected, RawHitStatus::unverified},
      {"3DS main chunk shorter than a child", "cube.3ds", &analyse3ds, 3, 0, rawSizeRejected, RawHitStatus::unverified},
      {"LightWave chunk length broken", "triangle.lwo", &analyseLwo, 19, 0x70, ownSize, RawHitStatus::estimated},
      {"LightWave without its form type", "triangle.lwo", &analyseLwo, 8, 'X', rawSizeRejected, RawHitStatus::unverified},
      {"Blender with an unknown pointer mark", "scene64.blend", &analyseBlend, 7, '+', rawSizeRejected, RawHitStatus::unverified},
      {"Blender first block not a block", "scene64.blend", &analyseBlend, 12, '#', rawSizeRejected, RawHitStatus::unverified},
  };
  for (const auto& [what, sampleName, analyser, at, byte, size, status] : damages) {
    auto file = programSample(sampleName);
    file[at] = byte;
    MediaVolume volume(512, 17);
    const std::uint64_t hitAt = volume.addFile(file);
    // Only noise follows the file here, with no scene behind it.
    volume.addNoise(20);
    const AnalysedHit hit = analyseHit(analyser, volume, hitAt, 1);
    EXPECT_EQ(hit.size, size == ownSize ? file.size() : size) << what;
    EXPECT_EQ(hit.outcome.status, status) << what;
  }
}

// Blender: a block whose code is broken ends the file after the last whole
// block, as an estimate.
TEST(Scene, BlenderWithoutItsEndBlockEndsAfterItsLastWholeBlock) {
  auto file = programSample("scene32.blend");
  // The test treats the last 20 bytes as the end block; overwriting its first byte with '#' breaks
  // its code, so the file should end right before it.
  const std::size_t endBlock = file.size() - 20;
  file[endBlock] = '#';
  MediaVolume volume(512, 19);
  const std::uint64_t at = volume.addFile(file);
  volume.addNoise(4);
  const AnalysedHit hit = analyseHit(&analyseBlend, volume, at, 1);
  EXPECT_EQ(hit.size, endBlock);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

}  // namespace
}  // namespace orvicel::test
