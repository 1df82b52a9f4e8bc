// Each real program, document and 3D sample as the engine meets it: its
// first unit recognised by the signature dispatch, the catalogue row of that
// type naming its analyser, and that analyser ending the file at its last
// byte.
#include <gtest/gtest.h>

#include <string_view>

#include "carving/types/type_indexes.h"
#include "tests/carving/formats/audio_video/media_volume.h"
#include "tests/carving/formats/programs/program_sample.h"

namespace orvicel::test {
namespace {

TEST(ProgramDispatch, EverySampleReachesTheAnalyserOfItsRow) {
  struct Case {
    std::string_view sample;
    RawTypeIndex dispatched;
  };
  using namespace raw_type;
  const Case cases[] = {
      {"hello64.exe", exe},         {"hello32-symbols.exe", exe},   {"signed64.exe", exe},
      {"plugin64.dll", dll},        {"plugin32-symbols.dll", dll},  {"movie.swf", swf},
      {"movie-compressed.swf", swfCompressed}, {"people.dbf", dbf}, {"holiday.torrent", torrent},
      {"cube.3ds", threeDs},        {"triangle.lwo", lwo},          {"scene64.blend", blend},
      {"scene32.blend", blend},     {"scene32-big-endian.blend", blend}, {"scene.hip", hip},             {"signer.cer", cer},
      {"signer.pfx", pfx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    expectSampleReachesItsAnalyser(programSample(c.sample), c.dispatched);
  }
}

}  // namespace
}  // namespace orvicel::test
