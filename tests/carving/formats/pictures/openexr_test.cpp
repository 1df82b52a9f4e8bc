// OpenEXR samples (written by oiiotool) with one field changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "carving/types/type_indexes.h"
#include "tests/carving/formats/pictures/analyser_bench.h"

namespace orvicel {
namespace {

using test::analyseAlone;
using test::pictureSample;

// Where the value of the header attribute `name` begins.
std::size_t attributeValue(const std::vector<std::uint8_t>& file, const std::string& name) {
  const std::string key = name + '\0';
  const auto at = std::search(file.begin(), file.end(), key.begin(), key.end());
  const auto type = std::find(at + static_cast<std::ptrdiff_t>(key.size()), file.end(), std::uint8_t{0});
  return static_cast<std::size_t>(type - file.begin()) + 1 + 4;
}

// Where the offset table begins: behind the header's terminating zero,
// which follows the last attribute (the samples end with "type" values).
std::size_t offsetTable(const std::vector<std::uint8_t>& file) {
  std::size_t at = 8;
  while (file[at] != 0) {
    at = static_cast<std::size_t>(std::find(file.begin() + static_cast<std::ptrdiff_t>(at), file.end(), 0) - file.begin()) + 1;
    at = static_cast<std::size_t>(std::find(file.begin() + static_cast<std::ptrdiff_t>(at), file.end(), 0) - file.begin()) + 1;
    at += 4 + (file[at] | file[at + 1] << 8);
  }
  return at + 1;
}

TEST(AnalyseExr, AnOffsetIntoTheHeaderIsNoImage) {
  auto file = pictureSample("lines.exr");
  const std::size_t table = offsetTable(file);
  file[table + 8 * 3] = 8;
  std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(table + 8 * 3 + 1), 7, 0);
  EXPECT_EQ(analyseAlone(raw_type::exr, file).size, rawSizeRejected);
}

TEST(AnalyseExr, LayoutsItCannotCountAreEstimatedFromGrowingOffsets) {
  const auto sample = pictureSample("lines.exr");
  auto unknownCompression = sample;
  unknownCompression[attributeValue(sample, "compression")] = 42;
  auto multiPart = sample;
  multiPart[5] |= 0x10;
  for (const auto& file : {unknownCompression, multiPart}) {
    const auto run = analyseAlone(raw_type::exr, file);
    EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
    // The last chunk's start, rounded up to the unit.
    EXPECT_GE(run.size, 512u);
    EXPECT_LE(run.size, (sample.size() + 511) / 512 * 512);
  }
}

TEST(AnalyseExr, AnAttributeLongerThanTheHeaderIsNoImage) {
  auto file = pictureSample("tiles.exr");
  const std::size_t value = attributeValue(file, "tiles");
  file[value - 1] = 0x7F;  // the length's top byte
  EXPECT_EQ(analyseAlone(raw_type::exr, file).size, rawSizeRejected);
}

}  // namespace
}  // namespace orvicel
