// TIFF hits: camera photos typed by their tags (samples tagged by
// exiftool), and Phase One IIQ files sized by their header.
#include <gtest/gtest.h>

#include <string>

#include "carving/formats/pictures/tiff.h"
#include "carving/reader/carve_reader.h"
#include "carving/types/catalogue.h"
#include "tests/carving/formats/pictures/analyser_bench.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using namespace std::string_literals;
using test::NoiseVolume;
using test::pictureSample;

// The hit at `unit`, with a scan buffer of one unit: the tags are read
// through the carve reader.
TiffHit tiffHitAt(std::span<const std::uint8_t> volume, std::size_t unit, RawHitOutcome& outcome) {
  // The source is split into 512-byte units, the same size used for the offset unit * 512, so the
  // scan buffer is exactly one unit and any tag beyond it has to be read through the reader.
  MemoryCarveSource source(volume, 512);
  CarveReader reader(source);
  const auto buffer = volume.subspan(unit * 512, 512);
  reader.setScanBuffer(buffer, unit);
  RawAnalysis analysis{buffer, unit * 512, reader, 0, {}};
  const TiffHit hit = analyseTiffHit(analysis);
  // The analyser writes its verdict into analysis.outcome, so it is copied out after the call for
  // the test to check refinedType and status.
  outcome = analysis.outcome;
  return hit;
}

// A sample photo and the file extension that its maker tags should type it as.
struct CameraSample {
  std::string_view file;
  std::string_view extension;
};

const CameraSample cameraSamples[] = {
    {"nikon.tif", "nef"},
    {"leica.tif", "dng"},
    {"panasonic.tif", "rw2"},
};

class TiffCameraSample : public ::testing::TestWithParam<CameraSample> {};

TEST_P(TiffCameraSample, IsTypedByItsMakerTagsAtTheVolumesEndToo) {
  const auto file = pictureSample(GetParam().file);
  ASSERT_FALSE(file.empty());
  // Far from the volume's end, and in the volume's last units.
  for (const std::size_t units : {std::size_t{600}, 3 + (file.size() + 511) / 512}) {
    NoiseVolume volume(units, 512, 8);
    volume.place(3, file);
    RawHitOutcome outcome;
    const TiffHit hit = tiffHitAt(volume.bytes(), 3, outcome);
    // A camera TIFF gets no IIQ size, and it is typed only through hit.camera, so refinedType
    // stays noRawType.
    EXPECT_EQ(hit.iiqSize, rawSizeRejected);
    ASSERT_TRUE(hit.camera.has_value()) << units;
    EXPECT_EQ(findRawType(hit.camera->type)->extensionNarrow(), GetParam().extension) << units;
    EXPECT_EQ(outcome.refinedType, noRawType);
  }
}

TEST_P(TiffCameraSample, TheSizeAnalyserAsksForACameraItemOfThatTypeAndTakesOneUnit) {
  const auto file = pictureSample(GetParam().file);
  ASSERT_FALSE(file.empty());
  NoiseVolume volume(600, 512, 8);
  volume.place(3, file);
  const std::span<const std::uint8_t> bytes = volume.bytes();
  MemoryCarveSource source(bytes, 512);
  CarveReader reader(source);
  const auto buffer = bytes.subspan(3 * 512, 512);
  reader.setScanBuffer(buffer, 3);
  RawAnalysis analysis{buffer, 3 * 512, reader, 0, {}};
  // analyseTiff claims one 512-byte unit and reports the camera's type through cameraItemType.
  EXPECT_EQ(analyseTiff(analysis), 512u);
  ASSERT_NE(findRawType(analysis.outcome.cameraItemType), nullptr);
  EXPECT_EQ(findRawType(analysis.outcome.cameraItemType)->extensionNarrow(), GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(Files, TiffCameraSample, ::testing::ValuesIn(cameraSamples),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.file); });

TEST(TiffHit, APhaseOneIiqIsSizedByItsHeaderWithinTheVolume) {
  NoiseVolume volume(64, 512, 8);
  // After "IIII" comes a little-endian 32-bit 0x2710, which is 10000, then "IIII" and "CwaR". The
  // expected size is those 10000 bytes plus 4096.
  volume.place(2, test::bytesOf("IIII\x10\x27\x00\x00IIIICwaR"s));
  RawHitOutcome outcome;
  TiffHit hit = tiffHitAt(volume.bytes(), 2, outcome);
  EXPECT_EQ(hit.iiqSize, 10'000u + 4'096);
  EXPECT_EQ(findRawType(outcome.refinedType)->extensionNarrow(), "iiq");
  EXPECT_FALSE(hit.camera.has_value());

  // With the length field all ones, the header's size overruns the 64-unit volume. The hit is
  // sized to what remains from unit 2, which is 62 units of 512 bytes, and it is marked estimated.
  volume.place(2, test::bytesOf("IIII\xFF\xFF\xFF\xFFIIIICwaR"s));
  hit = tiffHitAt(volume.bytes(), 2, outcome);
  EXPECT_EQ(hit.iiqSize, 62u * 512);
  EXPECT_EQ(outcome.status, RawHitStatus::estimated);
}

TEST(TiffHit, AnOverfullFirstDirectoryIsNoPhoto) {
  NoiseVolume volume(8, 512, 8);
  // A little-endian TIFF header whose first directory sits at offset 8 and claims 0x41, or 65,
  // entries; no camera may come of it.
  volume.place(1, test::bytesOf("II\x2A\x00\x08\x00\x00\x00\x41\x00"s));
  RawHitOutcome outcome;
  EXPECT_FALSE(tiffHitAt(volume.bytes(), 1, outcome).camera.has_value());
}

}  // namespace
}  // namespace orvicel
