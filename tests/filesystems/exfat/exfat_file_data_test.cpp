// exFAT files saved and read by range through the installed exFAT access,
// on a small volume whose clusters each hold their own number: which
// clusters a file's bytes come from, contiguous (NoFatChain) and chained.
#include "filesystems/fat/fat_chain_access.h"
#include "filesystems/readers/file_system_readers.h"
#include "filesystems/exfat/exfat_file_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/filesystems/exfat/exfat_test_volume.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/param_names.h"

namespace orvicel::test {
namespace {

constexpr std::uint64_t c = TestVolume::clusterBytes;
constexpr std::uint32_t endOfChain = 0xFFFFFFFF;

// The bytes of a file of `size` bytes made of these clusters.
std::vector<std::byte> bytesOf(const std::vector<std::uint32_t>& clusters, std::uint64_t size) {
  std::vector<std::byte> bytes;
  for (const std::uint32_t cluster : clusters) bytes.insert(bytes.end(), c, static_cast<std::byte>(cluster));
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

struct ExfatSaveCase {
  const char* what;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> fat;  // cluster, value
  bool noFatChain;
  std::uint64_t size;
  std::vector<std::uint32_t> expectedClusters;
  bool broken;
};

const ExfatSaveCase saveCases[] = {
    {"in one piece: its stale FAT entries are not followed", {{50, 90}, {51, 91}}, true, 3 * c - 10, {50, 51, 52}, false},
    {"in one piece across chunks", {}, true, 9 * c, {50, 51, 52, 53, 54, 55, 56, 57, 58}, false},
    {"chained: the FAT is followed", {{50, 80}, {80, 81}, {81, endOfChain}}, false, 3 * c, {50, 80, 81}, false},
    {"a free entry inside a chain means the next cluster", {{50, 0}, {51, endOfChain}}, false, 2 * c, {50, 51}, false},
    {"an end mark before the size breaks the chain", {{50, 80}, {80, endOfChain}}, false, 3 * c, {50, 51, 52}, true},
    {"the bad-cluster mark breaks the chain", {{50, 0xFFFFFFF7}}, false, 2 * c, {50, 51}, true},
};

class ExfatFileDataTest : public ::testing::TestWithParam<ExfatSaveCase> {
 protected:
  void SetUp() override {
    for (std::uint32_t cluster = 2; cluster <= 100; ++cluster) {
      const std::vector<std::byte> fill(c, static_cast<std::byte>(cluster));
      volume.writeCluster(cluster, fill);
    }
  }

  ScanEntry fileEntry(const ExfatSaveCase& file) {
    for (const auto& [cluster, value] : file.fat) volume.setFat(cluster, value);
    ScanEntry entry;
    entry.firstCluster.set(50);
    entry.size.set(file.size);
    entry.allocated = 1;
    setExfatNoFatChain(entry, file.noFatChain);
    return entry;
  }

  TestVolume volume;
  RecordingSavingEvents events;
  TestSaving saving;
  RecoveryRun recovery{events};  // a fresh run for every test
  ChunkSize chunk{4 * c};
};

TEST_P(ExfatFileDataTest, SavedBytesComeFromTheFilesClusters) {
  const ExfatSaveCase& file = GetParam();
  ScanEntry entry = fileEntry(file);
  std::vector<std::byte> memory;
  const SaveOutcome outcome = fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(), std::nullopt, entry, &memory);
  EXPECT_EQ(outcome.end, SaveEnd::complete);
  EXPECT_EQ(outcome.chainBroken, file.broken);
  EXPECT_EQ(entry.endVerified, 0) << "no end was verified";
  EXPECT_EQ(memory, bytesOf(file.expectedClusters, file.size));
}

TEST_P(ExfatFileDataTest, RangeReadsAgreeWithTheSavedBytesUpToABreak) {
  const ExfatSaveCase& file = GetParam();
  const ScanEntry entry = fileEntry(file);
  const std::vector<std::byte> whole = bytesOf(file.expectedClusters, file.size);
  const std::uint64_t offset = c + 7;  // inside the second cluster, to the end
  const std::vector<std::byte> range = readChainFileRange(testDisk().volume, exfatChainAccess(), entry, offset, file.size, {});
  if (file.broken) {
    // A range read stops where the chain breaks; it never reads on blindly.
    EXPECT_LT(range.size(), file.size - offset);
    return;
  }
  EXPECT_EQ(range, std::vector<std::byte>(whole.begin() + static_cast<std::ptrdiff_t>(offset), whole.end()));
}

INSTANTIATE_TEST_SUITE_P(Files, ExfatFileDataTest, ::testing::ValuesIn(saveCases),
                         [](const auto& p) { return caseName(p.param.what); });

}  // namespace
}  // namespace orvicel::test
