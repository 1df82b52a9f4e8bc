// Every folder of the FAT fixtures walked with find-first / find-next,
// compared with the truth their makers recorded (itself checked against
// mdir and Sleuth Kit fls): every path, size and existing or deleted state,
// and nothing listed that the truth lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_P(FatFixtureListingTest, ListsEveryPathSizeAndStateOfTheTruth) {
  const FixtureVolume v = GetParam();
  ASSERT_TRUE(mountFixture(v.fixture, v.start, v.sectors));
  expectListingMatchesTruth(v.fixture, v.part);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FatFixtureListingTest,
                         ::testing::Values(FixtureVolume{"fat12", "fat12", "", 0, 0},
                                           FixtureVolume{"fat16", "fat16", "", 0, 0},
                                           FixtureVolume{"fat32", "fat32", "", 0, 0},
                                           FixtureVolume{"mbr_p1_fat16", "mbr-disk", "p1", 2048, 8192},
                                           FixtureVolume{"mbr_p5_fat12", "mbr-disk", "p5", 12288, 4096},
                                           FixtureVolume{"mbr_p6_fat16", "mbr-disk", "p6", 18432, 6144},
                                           FixtureVolume{"gpt_p1_fat32", "gpt-disk", "p1", 2048, 67584}),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace orvicel::test
