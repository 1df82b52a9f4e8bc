// Each real sample as the engine meets it: its first unit recognised by the
// signature dispatch, the catalogue row of that type naming its pre-check
// and analyser, and that analyser ending the file at its last byte.
#include <gtest/gtest.h>

#include <string_view>

#include "carving/types/type_indexes.h"
#include "tests/carving/formats/audio_video/media_volume.h"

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    expectSampleReachesItsAnalyser(mediaSample(c.sample), c.dispatched);
  }
}

}  // namespace
}  // namespace orvicel::test
