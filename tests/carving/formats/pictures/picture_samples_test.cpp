// Pictures made by real tools, carved from noise with another picture right
// behind them: each must end at its last byte, whatever the unit size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <utility>
#include <vector>

#include "carving/dispatch/recognition.h"
#include "carving/dispatch/signature_table.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/formats/pictures/analyser_bench.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using test::analyseHit;
using test::NoiseVolume;
using test::pictureSample;

struct SampleCase {
  std::string_view file;
  RawTypeIndex type;
  RawHitStatus status;
  // An empty name means the analyser must report none.
  std::string_view name;  // the name found in the file, if any
};

// Sizes that come from a header are not checked against an end marker.
constexpr SampleCase sampleCases[] = {
    {"camera.jpg", raw_type::jpg, RawHitStatus::unverified, "CANON EOS 5D 20200102_101112.jpg"},
    {"progressive.jpg", raw_type::jpg, RawHitStatus::unverified, ""},
    {"palette.png", raw_type::png, RawHitStatus::verified, ""},
    {"alpha.png", raw_type::png, RawHitStatus::verified, ""},
    {"still.gif", raw_type::gif, RawHitStatus::verified, ""},
    {"animated.gif", raw_type::gif, RawHitStatus::verified, ""},
    {"indexed.bmp", raw_type::bmp, RawHitStatus::unverified, ""},
    {"v5.bmp", raw_type::bmp, RawHitStatus::unverified, ""},
    {"plain.tga", raw_type::tga, RawHitStatus::unverified, ""},
    {"runs.tga", raw_type::tga, RawHitStatus::unverified, ""},
    {"planes.pcx", raw_type::pcx, RawHitStatus::unverified, ""},
    {"palette.pcx", raw_type::pcx, RawHitStatus::verified, ""},
    {"boxes.jp2", raw_type::jp2, RawHitStatus::verified, ""},
    {"bare.j2k", raw_type::jp2, RawHitStatus::unverified, ""},
    {"plain.dds", raw_type::dds, RawHitStatus::unverified, ""},
    {"levels.dds", raw_type::dds, RawHitStatus::unverified, ""},
    {"lossy.webp", raw_type::webp, RawHitStatus::unverified, ""},
    {"lossless.webp", raw_type::webp, RawHitStatus::unverified, ""},
    {"icon.icns", raw_type::icns, RawHitStatus::unverified, ""},
    {"lines.exr", raw_type::exr, RawHitStatus::unverified, ""},
    {"blocks.exr", raw_type::exr, RawHitStatus::unverified, ""},
    {"tiles.exr", raw_type::exr, RawHitStatus::unverified, ""},
    {"levels.exr", raw_type::exr, RawHitStatus::unverified, ""},
};

class PictureSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(PictureSample, IsDispatchedToItsType) {
  const auto file = pictureSample(GetParam().file);
  // The head is zero-filled, and at most rawUnitHeadBytes of the file are copied, so a shorter
  // file leaves zeros behind it.
  std::array<std::uint8_t, rawUnitHeadBytes> head{};
  std::copy_n(file.begin(), std::min(file.size(), head.size()), head.begin());
  EXPECT_EQ(recogniseUnit(RawSignatureTable(true), head).type, GetParam().type);
}

TEST_P(PictureSample, EndsAtItsLastByteWithAnotherFileBehindIt) {
  const SampleCase& sample = GetParam();
  const auto file = pictureSample(sample.file);
  ASSERT_FALSE(file.empty()) << sample.file;
  // The neighbour is always a different picture from the sample, so its start cannot be mistaken
  // for a repeat of the file.
  const auto neighbour = pictureSample(sample.file == "still.gif" ? "camera.jpg" : "still.gif");
  // Both unit sizes are run, so the end found must not depend on where unit boundaries fall.
  for (const std::uint32_t unitBytes : {512u, 4096u}) {
    NoiseVolume volume(24, unitBytes, static_cast<std::uint32_t>(file.size()));
    // place returns the unit after the file, so the neighbour starts at the first unit boundary
    // behind the sample.
    volume.place(volume.place(3, file), neighbour);
    // With 8 units of 512 bytes making a 4 KiB buffer further down, the 1 here keeps the scan
    // buffer to the hit's own unit.
    const auto run = analyseHit(sample.type, volume.bytes(), unitBytes, 3, 1);
    ASSERT_TRUE(run.preChecked) << unitBytes;
    EXPECT_EQ(run.size, file.size()) << unitBytes;
    EXPECT_EQ(run.outcome.status, sample.status) << unitBytes;
    EXPECT_EQ(run.name(), test::utf16(sample.name)) << unitBytes;
    // No sample is re-typed by its analyser.
    EXPECT_EQ(run.outcome.refinedType, noRawType);
  }
}

TEST_P(PictureSample, CutByTheVolumesEndIsAnEstimateInsideTheVolumeOrNoFile) {
  const SampleCase& sample = GetParam();
  const auto file = pictureSample(sample.file);
  constexpr std::uint32_t unitBytes = 512;
  // The volume ends at every unit boundary inside the file in turn.
  for (std::size_t kept = 1; kept * unitBytes < file.size(); ++kept) {
    NoiseVolume volume(2 + kept, unitBytes, 9);
    volume.place(2, file);
    const auto run = analyseHit(sample.type, volume.bytes(), unitBytes, 2, 1);
    // A failed pre-check or a rejection is allowed for a cut file; any size given must stay inside
    // the volume and be an estimate.
    if (!run.preChecked || run.size == rawSizeRejected) continue;
    EXPECT_LE(run.size, run.bytesToVolumeEnd) << kept;
    EXPECT_EQ(run.outcome.status, RawHitStatus::estimated) << kept;
  }
}

// Every sample in one volume: back to back, or with a few units of noise
// between them, each carved from its own unit with a 4 KiB scan buffer.
TEST(PictureSamples, BackToBackAndApartInOneVolumeEachEndAtTheirLastByte) {
  // A fixed seed makes the gaps the same on every run.
  std::mt19937 gaps(17);
  for (const bool apart : {false, true}) {
    NoiseVolume volume(1024, 512, apart ? 5 : 6);
    std::vector<std::pair<std::size_t, std::size_t>> placed;  // unit, size
    std::size_t unit = 1;
    for (const SampleCase& sample : sampleCases) {
      const auto file = pictureSample(sample.file);
      placed.emplace_back(unit, file.size());
      // In the apart pass each file is followed by 0 to 3 units of noise.
      unit = volume.place(unit, file) + (apart ? gaps() % 4 : 0);
    }
    // Every sample, with its gaps, must fit inside the 1024 units.
    ASSERT_LT(unit, 1024u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      // Each hit has the next sample or noise right behind it, so an overrun would show as a
      // larger size.
      const auto run = analyseHit(sampleCases[i].type, volume.bytes(), 512, placed[i].first, 8);
      EXPECT_EQ(run.size, placed[i].second) << sampleCases[i].file << (apart ? " apart" : " back to back");
      EXPECT_EQ(run.outcome.status, sampleCases[i].status) << sampleCases[i].file;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PictureSample, ::testing::ValuesIn(sampleCases),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.file); });

}  // namespace
}  // namespace orvicel
