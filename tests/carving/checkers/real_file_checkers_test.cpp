// The content checkers against the first bytes of files made by the tools
// that make such files (tests/fixtures/make-checker-samples.sh): each sample
// must pass the checkers of the extensions it may carry and fail those of
// look-alike types; a whole small file also carries its type's end pattern.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "carving/checkers/content_checker.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

struct Sample {
  std::string name;
  std::uint64_t size = 0;
  std::vector<std::string> acceptedBy;
  std::vector<std::string> rejectedBy;
};

std::vector<std::string> words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> out;
  for (std::string word; stream >> word;) out.push_back(word);
  return out;
}

std::vector<Sample> samples() {
  std::ifstream manifest(sourcePath("tests/fixtures/checker-samples/manifest.tsv"));
  std::vector<Sample> out;
  std::string line;
  std::getline(manifest, line);  // header
  while (std::getline(manifest, line)) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    fields.resize(4);
    out.push_back({fields[0], std::stoull(fields[1]), words(fields[2]), words(fields[3])});
  }
  return out;
}

std::u16string wide(const std::string& text) { return {text.begin(), text.end()}; }

// The bytes the checker looks at, as a caller's cluster buffer holds them:
// at least 1,056 bytes, zeros after what was read.
std::vector<std::uint8_t> headOf(const ContentChecker& checker, const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> head(file);
  if (checker.place == HeadPlace::isoDescriptor) {
    head.erase(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(isoDescriptorOffset, head.size())));
  }
  if (head.size() < 4096) head.resize(4096, 0);
  return head;
}

bool accepts(const ContentChecker& checker, const std::vector<std::uint8_t>& file, std::uint64_t size) {
  const std::vector<std::uint8_t> head = headOf(checker, file);
  return checker.start(CheckerInput{.head = head, .size = size, .bytesPerSector = 512, .bytesPerCluster = 4096});
}

class RealFileCheckers : public ::testing::TestWithParam<Sample> {};

TEST_P(RealFileCheckers, AcceptedByItsOwnTypesAndRejectedByLookAlikes) {
  const Sample& sample = GetParam();
  const std::vector<std::uint8_t> file = readFileBytes(sourcePath("tests/fixtures/checker-samples/" + sample.name));
  ASSERT_FALSE(file.empty()) << sample.name;
  for (const std::string& extension : sample.acceptedBy) {
    const ContentChecker* checker = checkerForExtension(wide(extension));
    ASSERT_NE(checker, nullptr) << extension;
    EXPECT_TRUE(accepts(*checker, file, sample.size)) << sample.name << " as " << extension;
  }
  for (const std::string& extension : sample.rejectedBy) {
    const ContentChecker* checker = checkerForExtension(wide(extension));
    EXPECT_TRUE(checker == nullptr || !accepts(*checker, file, sample.size)) << sample.name << " as " << extension;
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, RealFileCheckers, ::testing::ValuesIn(samples()), [](const auto& p) {
  std::string name = p.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

// The samples that are whole files (at most 4 KiB) of a type with an end
// pattern end with it, and only at their end.
TEST(RealFileEnds, WholeSmallFilesEndWithTheirTypesEndPattern) {
  std::size_t checked = 0;
  for (const Sample& sample : samples()) {
    if (sample.acceptedBy.empty() || sample.size > 4096) continue;
    const ContentChecker* checker = checkerForExtension(wide(sample.acceptedBy.front()));
    if (checker == nullptr || checker->end == EndPattern::none) continue;
    const std::vector<std::uint8_t> file = readFileBytes(sourcePath("tests/fixtures/checker-samples/" + sample.name));
    EXPECT_TRUE(endPatternHolds(checker->end, file, static_cast<std::size_t>(sample.size))) << sample.name;
    EXPECT_FALSE(endPatternHolds(checker->end, file, static_cast<std::size_t>(sample.size) - 1)) << sample.name;
    ++checked;
  }
  EXPECT_GE(checked, 3u);
}

}  // namespace
}  // namespace orvicel::test
