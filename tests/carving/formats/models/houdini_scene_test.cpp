// Houdini scenes: a cpio scene written by cpio, carved from noise with
// another scene directly behind, ends with its trailer entry and is named by
// its HIPFILE; a licensed scene ends at its trailer mark unless a comment
// quotes the mark.
#include <gtest/gtest.h>

#include "carving/formats/models/houdini_scene.h"
#include "tests/carving/formats/audio_video/media_volume.h"
#include "tests/carving/formats/programs/program_sample.h"

namespace orvicel::test {
namespace {

using namespace std::literals;

TEST(HoudiniScene, CpioSceneEndsWithItsTrailerAndIsNamedByItsPath) {
  const auto scene = programSample("scene.hip");
  for (const std::uint32_t unitBytes : {512u, 4096u}) {
    const AnalysedHit hit = analyseBeforeFollower(&analyseHip, scene, scene, unitBytes);
    EXPECT_EQ(hit.size, scene.size());
    EXPECT_EQ(hit.outcome.status, RawHitStatus::verified);
    EXPECT_EQ(hit.outcome.foundName.text(), u"shot010_fx.hip");
  }
}

TEST(HoudiniScene, DamagedCpioHeaderIsRejected) {
  auto scene = programSample("scene.hip");
  scene[60] = '9';  // not octal: the first entry's name size
  MediaVolume volume(512, 43);
  const std::uint64_t at = volume.addFile(scene);
  volume.addNoise(4);
  EXPECT_EQ(analyseHit(&analyseHip, volume, at, 1).size, rawSizeRejected);
}

std::vector<std::uint8_t> licensedScene(std::string_view body) {
  ByteBuilder builder;
  builder.text("HouNC\x1A"sv).filler(28, 0x11).text(".start").filler(4).text("set -g HIPFILE = '/p/lic.hipnc'\n").text(body);
  return builder.bytes;
}

TEST(HoudiniScene, LicensedSceneEndsAtItsTrailerMark) {
  const std::string_view quoted = "# a comment quoting !!!\0# more\n"sv;
  const auto scene = licensedScene(std::string(quoted) + std::string(3000, 'x') + "TRAILER!!!\0"s);
  MediaVolume volume(512, 47);
  const std::uint64_t at = volume.addFile(scene);
  volume.addFileDirectlyBehind(scene);
  volume.addNoise(4);
  const AnalysedHit hit = analyseHit(&analyseHip, volume, at, 1);
  EXPECT_EQ(hit.size, scene.size());
  EXPECT_EQ(hit.outcome.foundName.text(), u"lic.hipnc");
}

}  // namespace
}  // namespace orvicel::test
