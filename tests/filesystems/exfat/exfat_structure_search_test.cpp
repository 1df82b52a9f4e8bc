// The exFAT fixture found by its structures rather than its boot sector:
// behind wiped boot sectors, and under a forced exFAT mount over a boot
// sector that survived, whose cluster count the search takes when its
// cluster size agrees with what was found on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "disk/disk_source.h"
#include "disk/mount.h"
#include "disk/mounted_volume.h"
#include "tests/support/test_disk.h"
#include "filesystems/exfat/exfat_chain.h"
#include "filesystems/exfat/exfat_volume_checks.h"
#include "tests/disk/fake_device.h"
#include "tests/disk/truth_facts.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// Boot sector fields the cases change.
constexpr std::size_t volumeLengthField = 0x48;
constexpr std::size_t clusterCountField = 0x5C;
constexpr std::size_t clusterShiftField = 0x6D;

class ExfatSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  // A copy of the exFAT fixture with `edit` applied to its bytes.
  std::filesystem::path editedCopy(const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    std::vector<std::uint8_t> bytes = readFileBytes(fixtureImage("exfat"));
    if (bytes.empty()) {
      ADD_FAILURE() << "the exFAT fixture cannot be read";
      return {};
    }
    edit(bytes);
    const auto path = scratch_ / "exfat.img";
    EXPECT_TRUE(writeFileBytes(path, bytes));
    return path;
  }

  // Mounted as exFAT whatever the boot sector says: the structures are
  // searched for.
  static bool mountForcedExfat(const std::filesystem::path& image) {
    return mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(image)}, .kind = FsKind::exfat}).mounted;
  }

  // The layout the fixture was made with, for a volume of `clusters`.
  void expectFixtureLayout(std::uint64_t clusters) const {
    const MountedVolume& v = testDisk().volume;
    EXPECT_EQ(v.bytesPerCluster, facts.number("cluster_size"));
    EXPECT_EQ(v.firstDataSector, facts.number("cluster_heap_offset"));
    EXPECT_EQ(v.rootCluster, facts.number("root_cluster"));
    EXPECT_EQ(v.lastCluster, clusters + 1);
    EXPECT_EQ(v.allocationBitmapBytes, (clusters + 7) / 8);
    EXPECT_GE(v.allocationBitmap.size(), (v.allocationBitmapBytes + 511) / 512 * 512);
    EXPECT_EQ(exfatFatEntry(v, 0), 0xFFFFFFF8u);
    EXPECT_TRUE(isExfatRootDirectory(testDisk().volume, v.rootCluster));
  }

  const TruthFacts facts = TruthFacts::load("exfat");
  RecordingEvents events;
  ScopedEvents scopedEvents{events};

 private:
  ScratchFolder scratch_{"exfat-structure-search"};
};

// The image as made, and with 2 MiB of zeros behind it: a volume larger
// than the one formatted still has only the clusters its bitmap describes.
class ExfatStructureSearchTest : public ExfatSearchTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ExfatStructureSearchTest, FindsTheVolumeBehindWipedBootSectors) {
  const auto copy = editedCopy([](std::vector<std::uint8_t>& bytes) {
    std::fill(bytes.begin(), bytes.begin() + 24 * 512, 0);  // main and backup boot regions
    bytes.resize(bytes.size() + GetParam());
  });
  ASSERT_TRUE(mountForcedExfat(copy));
  expectFixtureLayout(facts.number("cluster_count"));
  EXPECT_EQ(testDisk().volume.freeClusterCount, freeClustersInImage("exfat", facts));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExfatStructureSearchTest, ::testing::Values(0, 2 * 1024 * 1024),
                         [](const auto& p) { return p.param == 0 ? std::string("AsMade") : "Plus" + std::to_string(p.param) + "Bytes"; });

// A boot sector left in place: its cluster count is taken when its cluster
// size is the one found, and the bitmap still bounds it.
struct SurvivingBootCase {
  const char* name;
  std::int64_t countChange;      // to the boot sector's cluster count
  std::int64_t lengthChange;     // to its volume length, in sectors
  int clusterShift;              // its sectors-per-cluster shift; -1: as formatted
  std::int64_t expectedChange;   // of the clusters mounted, from the fixture's count
};

class ExfatSurvivingBootSectorTest : public ExfatSearchTest,
                                     public ::testing::WithParamInterface<SurvivingBootCase> {};

TEST_P(ExfatSurvivingBootSectorTest, TheSearchTakesItsClusterCountOnlyWhereItFits) {
  const SurvivingBootCase c = GetParam();
  const std::uint64_t clusters = facts.number("cluster_count");
  const auto copy = editedCopy([&](std::vector<std::uint8_t>& bytes) {
    std::uint8_t* boot = bytes.data();
    storeLittleEndian<std::uint32_t>(boot + clusterCountField, static_cast<std::uint32_t>(clusters + c.countChange));
    storeLittleEndian<std::uint64_t>(boot + volumeLengthField, facts.number("total_sectors") + c.lengthChange);
    if (c.clusterShift >= 0) boot[clusterShiftField] = static_cast<std::uint8_t>(c.clusterShift);
  });
  ASSERT_TRUE(mountForcedExfat(copy));
  EXPECT_EQ(testDisk().volume.fsKind, FsKind::exfat);
  expectFixtureLayout(clusters + c.expectedChange);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExfatSurvivingBootSectorTest,
    ::testing::Values(SurvivingBootCase{"Intact", 0, 0, -1, 0},
                      // Fewer than the bitmap describes, and not a multiple
                      // of eight: only the boot sector can have said so.
                      SurvivingBootCase{"FewerClusters", -5, 0, -1, -5},
                      // The same count beside another cluster size is not
                      // this layout's: the heap's size decides.
                      SurvivingBootCase{"FewerClustersOfAnotherSize", -5, 0, 0, 0},
                      SurvivingBootCase{"MoreClustersThanTheBitmap", 8, 16, -1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orvicel::test
