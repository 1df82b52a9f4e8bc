// Each real sample as the engine meets it: its first unit recognised by the
// signature dispatch, the catalogue row of that type naming its pre-check
// and analyser, and that analyser ending the file at its last byte.
#include <gtest/gtest.h>

#include <string_view>

#include "carving/dispatch/recognition.h"
#include "carving/types/catalogue.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/audio_video/media_volume.h"

namespace orvicel::test {
namespace {

TEST(MediaDispatch, EverySampleReachesTheAnalyserOfItsRow) {
  struct Case {
    std::string_view sample;
    RawTypeIndex dispatched;
  };
  using namespace raw_type;
  const Case cases[] = {
      {"tone.wav", wav},     {"tiny.avi", avi},     {"tagged.mp3", mp3Id3}, {"bare.mp3", mp3Frames},
      {"tiny.mp4", mp4},     {"tiny.mov", mov},     {"tiny.3gp", threeGp},  {"tiny.3g2", threeGp},
      {"tagged.m4a", m4a},   {"tiny.f4v", f4v},     {"tiny.heic", heic},    {"tiny.avif", avif},
      {"tone.aiff", aiff},   {"tone.au", au},       {"tone.ogg", ogg},      {"tone.aac", aac},
      {"tiny.mkv", mkv},     {"tiny.webm", webm},   {"tiny.wmv", asf},      {"tone.wma", asf},
      {"tiny.flv", flv},     {"tiny.vob", mpgPack}, {"tiny.mpg", mpgPack},  {"tiny.mxf", mxf},
  };
  const RawSignatureTable table(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const auto sample = mediaSample(c.sample);
    MediaVolume volume;
    volume.addNoise(2);
    const std::uint64_t at = volume.addFile(sample);
    volume.addNoise(2);

    const RawUnitHead head(volume.bytes().subspan(static_cast<std::size_t>(at)).first<rawUnitHeadBytes>());
    const RawRecognition recognised = recogniseUnit(table, head);
    ASSERT_EQ(recognised.type, c.dispatched);
    const RawFileType* row = findRawType(recognised.type);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->dispatchedBySize());
    if (row->preCheck != nullptr) {
      EXPECT_TRUE(row->preCheck(head));
    }
    EXPECT_EQ(analyseHit(row->analyser, volume, at).size, sample.size());
  }
}

}  // namespace
}  // namespace orvicel::test
