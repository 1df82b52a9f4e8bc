// Every audio and video analyser on any bytes: the first byte chooses the
// unit size and where the scan buffer ends, the rest is the volume with the
// hit at its start. No analyser may crash, read outside what the reader hands
// out (the sanitizers watch), or answer a size past the volume's end. The
// name readers take the same bytes as a file's start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "carving/formats/audio_video/flac_tags.h"
#include "carving/formats/audio_video/mp4_tags.h"
#include "carving/types/audio_video.h"
#include "tests/carving/formats/analyser_fuzzing.h"

namespace {

using namespace orvicel;

const std::vector<RawSizeAnalyser> analysers = test::analysersOf(raw_types::audioVideoTypes);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test::runAnalysersOnFuzzedVolume(data, size, analysers);
  const auto volume = test::fuzzedVolume(data, size);
  if (flacVorbisNames(volume).artist.size() > SongNames::longest) std::abort();
  if (mp4TagNames(volume).title.size() > SongNames::longest) std::abort();
  return 0;
}
