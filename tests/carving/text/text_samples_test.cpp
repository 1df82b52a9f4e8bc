// Real texts of every common kind written into noise: the text pass finds
// each exactly once, at its first byte, with its kind, its exact size and
// the name its bytes carry. The scan buffer is eight units, so the longer
// samples are followed through the reader.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "carving/types/catalogue.h"
#include "tests/carving/text/text_pass.h"
#include "tests/support/file_bytes.h"
#include "tests/support/param_names.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

struct Sample {
  std::string file;
  std::string kind;
  std::string foundName;  // "-": none
};

std::vector<Sample> readTruth() {
  std::ifstream truth(test::sourcePath("tests/carving/text/data/truth.tsv"));
  std::vector<Sample> samples;
  std::string line;
  while (std::getline(truth, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Sample sample;
    std::getline(fields, sample.file, '\t');
    std::getline(fields, sample.kind, '\t');
    std::getline(fields, sample.foundName, '\t');
    samples.push_back(sample);
  }
  return samples;
}

std::vector<std::uint8_t> sampleBytes(const Sample& sample) {
  return test::readFileBytes(test::sourcePath("tests/carving/text/data/" + sample.file));
}

std::string typeLabelOf(RawTypeIndex type) {
  const RawFileType* found = findRawType(type);
  return found == nullptr ? "none" : std::string(found->label.narrow());
}

class TextSamples : public testing::TestWithParam<Sample> {
 protected:
  std::atomic<bool> abortAll{false};
  std::atomic<bool> abortSaving{false};
  TextScanFlags flags{abortAll, abortSaving};
};

TEST(TextSampleTruth, ListsEverySampleAndEachExists) {
  const auto samples = readTruth();
  ASSERT_GE(samples.size(), 20u);
  for (const Sample& sample : samples) EXPECT_FALSE(sampleBytes(sample).empty()) << sample.file;
}

TEST_P(TextSamples, AreFoundOnceWithTheirKindSizeAndName) {
  const Sample& sample = GetParam();
  const auto text = sampleBytes(sample);
  ASSERT_FALSE(text.empty());
  const auto volume = test::noiseVolumeWith(text, 512);
  const auto found = test::runTextPass(volume.bytes, 512, 8, flags);
  ASSERT_EQ(found.size(), 1u) << "texts found in the volume";
  EXPECT_EQ(found[0].offset, volume.textOffset);
  EXPECT_EQ(typeLabelOf(found[0].type), sample.kind);
  EXPECT_EQ(found[0].size, text.size());
  EXPECT_EQ(found[0].name, sample.foundName == "-" ? u"" : test::utf16Of(sample.foundName));
  EXPECT_EQ(found[0].fillsFirstUnit, text.size() >= 512);
}

// On 4 KiB sectors the fill test still looks at the first 512 bytes, and a
// text shorter than a sector ends where its bytes do.
TEST_P(TextSamples, KeepTheirExactSizeOnLargeSectors) {
  const auto text = sampleBytes(GetParam());
  const auto volume = test::noiseVolumeWith(text, 4096, 2, 2);
  const auto found = test::runTextPass(volume.bytes, 4096, 4, flags);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].offset, volume.textOffset);
  EXPECT_EQ(found[0].size, text.size());
}

INSTANTIATE_TEST_SUITE_P(Samples, TextSamples, testing::ValuesIn(readTruth()),
                         [](const testing::TestParamInfo<Sample>& row) { return test::caseName(row.param.file); });

}  // namespace
}  // namespace orvicel
