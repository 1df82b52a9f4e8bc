// Every folder of the FAT fixtures walked with find-first / find-next,
// compared with the truth their makers recorded (itself checked against
// mdir and Sleuth Kit fls): every path, size and existing or deleted state,
// and nothing listed that the truth lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filesystems/listing/listing_context.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/disk/fake_device.h"
#include "tests/filesystems/fat/fat_volume_walk.h"

namespace orvicel::test {
namespace {

struct FixtureVolume {
  const char* label;
  const char* fixture;
  const char* part;
  std::uint64_t start;
  std::uint64_t sectors;
};

class FatFixtureListingTest : public ::testing::TestWithParam<FixtureVolume> {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }
};

const WalkedEntry* findListed(const std::vector<WalkedEntry>& listed, const TruthRow& row) {
  const auto exact = std::find_if(listed.begin(), listed.end(), [&](const WalkedEntry& e) { return e.path == row.path; });
  if (exact != listed.end()) return &*exact;
  const auto loose =
      std::find_if(listed.begin(), listed.end(), [&](const WalkedEntry& e) { return pathsMatch(e.path, row.path); });
  return loose != listed.end() ? &*loose : nullptr;
}

TEST_P(FatFixtureListingTest, ListsEveryPathSizeAndStateOfTheTruth) {
  const FixtureVolume v = GetParam();
  ASSERT_EQ(mountFixture(v.fixture, v.start, v.sectors), 1);
  const std::vector<WalkedEntry> listed = walkMountedVolume();
  const std::vector<TruthRow> truth = truthRows(v.fixture, v.part);
  ASSERT_FALSE(truth.empty());
  for (const TruthRow& row : truth) {
    const WalkedEntry* entry = findListed(listed, row);
    ASSERT_NE(entry, nullptr) << row.path << " is not listed";
    EXPECT_EQ((entry->record.attribute & attributeFolder) != 0, row.folder) << row.path;
    EXPECT_EQ(entry->record.deleted != 0, row.state != "existing") << row.path;
    if (!row.folder) {
      EXPECT_EQ(entry->record.size.get(), row.size) << row.path;
    }
  }
  for (const WalkedEntry& entry : listed) {
    const bool known =
        std::any_of(truth.begin(), truth.end(), [&](const TruthRow& row) { return pathsMatch(entry.path, row.path); });
    EXPECT_TRUE(known) << entry.path << " is listed but not in the truth";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FatFixtureListingTest,
    ::testing::Values(FixtureVolume{"fat12", "fat12", "", 0, 0}, FixtureVolume{"fat16", "fat16", "", 0, 0},
                      FixtureVolume{"fat32", "fat32", "", 0, 0},
                      FixtureVolume{"mbr_p1_fat16", "mbr-disk", "p1", 2048, 8192},
                      FixtureVolume{"mbr_p5_fat12", "mbr-disk", "p5", 12288, 4096},
                      FixtureVolume{"mbr_p6_fat16", "mbr-disk", "p6", 18432, 6144},
                      FixtureVolume{"gpt_p1_fat32", "gpt-disk", "p1", 2048, 67584}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace orvicel::test
