// Every sample made by a real encoder, carved from a volume where it starts
// on a unit boundary behind noise and has another file right behind it: the
// analyser must end it at its last byte, with the status and refined type
// its format allows, on 512- and 4,096-byte units, whatever the size of the
// scan buffer it starts in.
#include <gtest/gtest.h>

#include <string_view>

#include "carving/formats/audio_video/aac.h"
#include "carving/formats/audio_video/asf.h"
#include "carving/formats/audio_video/flv.h"
#include "carving/formats/audio_video/iso_media.h"
#include "carving/formats/audio_video/matroska.h"
#include "carving/formats/audio_video/mp3.h"
#include "carving/formats/audio_video/mpeg_ps.h"
#include "carving/formats/audio_video/mxf.h"
#include "carving/formats/audio_video/ogg.h"
#include "carving/formats/audio_video/riff.h"
#include "carving/formats/audio_video/sized_sound.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/formats/audio_video/media_volume.h"

namespace orvicel::test {
namespace {

struct SampleCase {
  std::string_view sample;
  RawSizeAnalyser analyser;
  RawHitStatus status;
  RawTypeIndex refinedType;
  std::string_view follower;  // the file placed right behind
};

constexpr SampleCase sampleCases[] = {
    {"tone.wav", &analyseWav, RawHitStatus::unverified, noRawType, "tiny.avi"},
    {"tiny.avi", &analyseAvi, RawHitStatus::unverified, noRawType, "tone.wav"},
    {"tagged.mp3", &analyseMp3, RawHitStatus::verified, noRawType, "bare.mp3"},
    {"bare.mp3", &analyseMp3, RawHitStatus::verified, noRawType, "tagged.mp3"},
    {"tiny.mp4", &analyseIsoMedia, RawHitStatus::estimated, noRawType, "tiny.mp4"},
    {"tiny.mov", &analyseIsoMedia, RawHitStatus::estimated, noRawType, "tiny.mp4"},
    {"tiny.3gp", &analyseIsoMedia, RawHitStatus::estimated, noRawType, "tiny.3g2"},
    {"tiny.3g2", &analyseIsoMedia, RawHitStatus::estimated, raw_type::threeG2, "tiny.3gp"},
    {"tagged.m4a", &analyseIsoMedia, RawHitStatus::estimated, raw_type::m4a, "tiny.mov"},
    {"tiny.f4v", &analyseIsoMedia, RawHitStatus::estimated, noRawType, "tagged.m4a"},
    {"tiny.heic", &analyseIsoMedia, RawHitStatus::estimated, noRawType, "tiny.avif"},
    {"tiny.avif", &analyseIsoMedia, RawHitStatus::estimated, noRawType, "tiny.heic"},
    {"tone.aiff", &analyseAiff, RawHitStatus::unverified, noRawType, "tone.au"},
    {"tone.au", &analyseAu, RawHitStatus::unverified, noRawType, "tone.aiff"},
    {"tone.ogg", &analyseOgg, RawHitStatus::verified, noRawType, "tone.ogg"},
    {"tone.aac", &analyseAac, RawHitStatus::unverified, noRawType, "tone.aac"},
    {"tiny.mkv", &analyseMatroska, RawHitStatus::unverified, noRawType, "tiny.webm"},
    {"tiny.webm", &analyseMatroska, RawHitStatus::unverified, noRawType, "tiny.mkv"},
    {"tiny.wmv", &analyseAsf, RawHitStatus::unverified, raw_type::wmv, "tone.wma"},
    {"tone.wma", &analyseAsf, RawHitStatus::unverified, raw_type::wma, "tiny.wmv"},
    {"tiny.flv", &analyseFlv, RawHitStatus::verified, noRawType, "tiny.flv"},
    {"tiny.vob", &analyseMpegPs, RawHitStatus::unverified, noRawType, "tiny.mpg"},
    {"tiny.mpg", &analyseMpegPs, RawHitStatus::unverified, noRawType, "tiny.vob"},
    {"tiny.mxf", &analyseMxf, RawHitStatus::verified, noRawType, "tiny.mxf"},
};

class MediaSample : public ::testing::TestWithParam<std::tuple<SampleCase, std::uint32_t>> {};

TEST_P(MediaSample, EndsAtItsLastByte) {
  const auto& [sampleCase, unitBytes] = GetParam();
  const auto sample = mediaSample(sampleCase.sample);
  MediaVolume volume(unitBytes, 7);
  volume.addNoise(3);
  const std::uint64_t at = volume.addFile(sample);
  volume.addFile(mediaSample(sampleCase.follower));
  volume.addNoise(2);

  // Wherever the engine's scan buffer happens to end, the answer is the same.
  for (const std::uint32_t bufferUnits : {1U, 2U, 3U, 4U, 7U, 16U, 61U}) {
    SCOPED_TRACE(testing::Message() << "scan buffer of " << bufferUnits << " units");
    const AnalysedHit hit = analyseHit(sampleCase.analyser, volume, at, bufferUnits);
    EXPECT_EQ(hit.size, sample.size());
    EXPECT_EQ(hit.outcome.status, sampleCase.status);
    EXPECT_EQ(hit.outcome.refinedType, sampleCase.refinedType);
  }
}

// Cut by the volume's end after the unit that holds its middle, a file is
// rejected or ends at the volume's end, never verified.
TEST(MediaSampleCut, EndsAtTheVolumesEndOrIsRejected) {
  constexpr std::uint32_t unitBytes = 512;
  for (const SampleCase& sampleCase : sampleCases) {
    SCOPED_TRACE(sampleCase.sample);
    const auto sample = mediaSample(sampleCase.sample);
    MediaVolume volume(unitBytes, 8);
    volume.addNoise(1);
    const std::uint64_t at = volume.addFile(sample);
    const std::uint64_t kept = (at + sample.size() / 2) / unitBytes * unitBytes;
    ASSERT_GT(kept, at);
    volume.cutTo(kept);

    const AnalysedHit hit = analyseHit(sampleCase.analyser, volume, at);
    if (hit.size != rawSizeRejected) {
      EXPECT_LE(hit.size, kept - at);
      EXPECT_NE(hit.outcome.status, RawHitStatus::verified);
    }
  }
}

std::string caseName(const ::testing::TestParamInfo<MediaSample::ParamType>& info) {
  std::string name;
  for (const char c : std::get<0>(info.param).sample) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_unit" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(RealFiles, MediaSample,
                         ::testing::Combine(::testing::ValuesIn(sampleCases), ::testing::Values(512u, 4096u)),
                         caseName);

}  // namespace
}  // namespace orvicel::test
