// Flash movies from ffmpeg, stored and deflated, carved from noise with
// another movie behind: the stored one ends where its header says, the
// deflated one where its zlib stream ends.
#include <gtest/gtest.h>

#include "carving/formats/programs/flash_movie.h"
#include "tests/carving/formats/audio_video/media_volume.h"
#include "tests/carving/formats/programs/program_sample.h"

namespace orvicel::test {
namespace {

// A sample and the status its hit must end with.
struct MovieCase {
  std::string_view sample;
  RawHitStatus status;
};

// A stored movie can only be sized from its header's length, so it stays unverified. The deflated
// one is checked by reaching its zlib stream's end.
constexpr MovieCase movieCases[] = {
    {"movie.swf", RawHitStatus::unverified},
    {"movie-compressed.swf", RawHitStatus::verified},
};

class FlashMovie : public ::testing::TestWithParam<std::tuple<MovieCase, std::uint32_t>> {};

TEST_P(FlashMovie, EndsAtItsLastByte) {
  const auto& [movieCase, unitBytes] = GetParam();
  const auto sample = programSample(movieCase.sample);
  // The deflated movie always sits directly behind the sample, so the size matches only if the
  // analyser stops at the sample's last byte and not at a unit boundary.
  const AnalysedHit hit = analyseBeforeFollower(&analyseSwf, sample, programSample("movie-compressed.swf"), unitBytes);
  EXPECT_EQ(hit.size, sample.size());
  EXPECT_EQ(hit.outcome.status, movieCase.status);
}

INSTANTIATE_TEST_SUITE_P(Movies, FlashMovie,
                         ::testing::Combine(::testing::ValuesIn(movieCases), ::testing::Values(512u, 4096u)));

TEST(FlashMovie, DamagedOrCutMovies) {
  const auto compressed = programSample("movie-compressed.swf");
  auto cut = compressed;
  // Halving the deflated movie leaves its zlib stream running past the end of the volume.
  cut.resize(cut.size() / 2);
  auto badStream = compressed;
  badStream[8] = 0xFF;  // no zlib header
  auto oldPlayer = programSample("movie.swf");
  auto tooNew = oldPlayer;
  // Byte 3 is the version byte.
  tooNew[3] = 65;
  auto tooSmall = oldPlayer;
  // Bytes 4 to 7 hold the little-endian file length, set here to 16.
  tooSmall[4] = 16;
  tooSmall[5] = tooSmall[6] = tooSmall[7] = 0;
  struct Damage {
    const char* what;
    std::vector<std::uint8_t> file;
    bool cutsVolume;
    RawSize size;
    RawHitStatus status;
  };
  const Damage damages[] = {
      {"deflated body cut by the volume's end", cut, true, 0, RawHitStatus::estimated},
      {"no zlib stream", badStream, false, rawSizeRejected, RawHitStatus::unverified},
      {"version past any player", tooNew, false, rawSizeRejected, RawHitStatus::unverified},
      {"length below a header", tooSmall, false, rawSizeRejected, RawHitStatus::unverified},
  };
  for (const auto& [what, file, cutsVolume, size, status] : damages) {
    MediaVolume volume(512, 8);
    const std::uint64_t at = volume.addFile(file);
    // Only the cut movie is left at the volume's end, so that its stream runs out there. Every
    // other file has noise behind it.
    if (!cutsVolume) volume.addNoise(4);
    const AnalysedHit hit = analyseHit(&analyseSwf, volume, at, 1);
    // A cut movie is sized from its start up to the volume's last whole unit.
    EXPECT_EQ(hit.size, cutsVolume ? volume.wholeUnitBytes() - at : size) << what;
    EXPECT_EQ(hit.outcome.status, status) << what;
  }
}

}  // namespace
}  // namespace orvicel::test
