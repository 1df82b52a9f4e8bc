// The bitmap pre-check on changed headers and the size it states.
#include <gtest/gtest.h>

#include <string>

#include "carving/formats/pictures/bmp.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/formats/pictures/analyser_bench.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using test::analyseHit;
using test::NoiseVolume;
using test::pictureSample;

// `bytes` overwrite the sample at `offset`, and `accepted` is the expected result of isBmpHeader.
struct HeaderCase {
  std::string_view what;
  std::string_view sample;
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
  bool accepted;
};

// Offsets follow the BMP layout: 10 is the pixel offset, 14 the info header's size, 18 the width,
// 22 the height, 26 the planes and 28 the bits per pixel. {1, 0x10} makes the pixel offset 4097,
// and {40, 0} makes it 40, inside the 54 header bytes.
const HeaderCase headerCases[] = {
    {"windows 3 header", "indexed.bmp", 0, {}, true},
    {"version 5 header", "v5.bmp", 0, {}, true},
    {"os2 header", "indexed.bmp", 14, {12, 0, 0, 0, 30, 0, 20, 0, 1, 0, 4, 0}, true},
    {"unknown header size", "indexed.bmp", 14, {41}, false},
    {"pixels inside the headers", "indexed.bmp", 10, {40, 0}, false},
    {"pixels beyond 4 KiB", "indexed.bmp", 10, {1, 0x10}, false},
    {"two planes", "indexed.bmp", 26, {2}, false},
    {"three bits per pixel", "indexed.bmp", 28, {3}, false},
    {"no width", "indexed.bmp", 18, {0}, false},
    {"no height", "v5.bmp", 22, {0}, false},
};

class BmpHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(BmpHeader, IsCheckedBeforeItsSizeIsBelieved) {
  const HeaderCase& c = GetParam();
  auto file = pictureSample(c.sample);
  ASSERT_GE(file.size(), c.offset + c.bytes.size());
  std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.offset));
  // Pads with zeros to at least one 512-byte unit when the sample is shorter.
  file.resize(std::max<std::size_t>(file.size(), 512));
  EXPECT_EQ(isBmpHeader(file), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpHeader, ::testing::ValuesIn(headerCases),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.what); });

// Writes `stated` into bytes 2 to 5, the little-endian file size, then analyses the bitmap at unit
// 2 of a volume with noise seed 4.
test::AnalyserRun withStatedSize(std::uint32_t stated, std::size_t volumeUnits) {
  auto file = pictureSample("indexed.bmp");
  for (int i = 0; i < 4; ++i) file[2 + i] = static_cast<std::uint8_t>(stated >> (8 * i));
  NoiseVolume volume(volumeUnits, 512, 4);
  volume.place(2, file);
  return analyseHit(raw_type::bmp, volume.bytes(), 512, 2);
}

TEST(AnalyseBmp, AStatedSizeTooSmallIsReplacedByAGuessWithinTheVolume) {
  // In a 32-unit volume the hit at unit 2 has 30 units, 15'360 bytes, before the end, and the
  // guess is all of them.
  auto run = withStatedSize(40, 32);
  EXPECT_EQ(run.size, 30u * 512);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
  // With 0x600000 bytes in the volume the guess stops at 0x500000.
  run = withStatedSize(0, 0x600000 / 512);
  EXPECT_EQ(run.size, 0x500000u);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
}

TEST(AnalyseBmp, AStatedSizeAbove50MiBIsNoBitmap) {
  // 0x3200001 is one byte over 50 MiB (52'428'800 bytes).
  EXPECT_EQ(withStatedSize(0x3200001, 32).size, rawSizeRejected);
  EXPECT_EQ(withStatedSize(0xFFFFFFFF, 32).size, rawSizeRejected);
}

TEST(AnalyseBmp, AStatedSizePastTheVolumesEndIsCutThere) {
  // Exactly 50 MiB passes, but only 30 units remain behind the hit.
  const auto run = withStatedSize(0x3200000, 32);
  EXPECT_EQ(run.size, 30u * 512);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
}

}  // namespace
}  // namespace orvicel
