// The program's VixDiskLib layer behind the disk layer's VMDK seam: a VMDK
// made from the MBR disk fixture is recognised, read and mounted like the
// raw disk it was made from.
#include <gtest/gtest.h>

#include <vector>

#include "disk/disk_source.h"
#include "disk/image_classify.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "disk/vixdisk_library.h"
#include "tests/disk/fake_device.h"
#include "tests/disk/truth_facts.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// Each test starts and ends with the shared disk state reset, and keeps the VixDiskLib layer
// installed for its lifetime through installed.
class VixDiskLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  std::u16string vmdk = toUtf16(buildPath("fixtures/mbr-disk-monolithicSparse.vmdk"));
  std::u16string raw = toUtf16(fixtureImage("mbr-disk"));
  ScopedVmdkLibrary installed{vixDiskLibrary()};
};

TEST_F(VixDiskLibraryTest, TellsAVmdkFromTheRawDiskItWasMadeFrom) {
  EXPECT_EQ(classifyImageFile(testDisk().source, vmdk), imageIsVmdk);
  EXPECT_EQ(classifyImageFile(testDisk().source, raw), imageIsWholeDisk);
}

TEST_F(VixDiskLibraryTest, AVmdkReadsLikeItsRawDisk) {
  // The raw disk is read first to give the reference bytes for the same 64 sectors that are then
  // read through the VMDK.
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = raw}, .load = MountLoad::kindOnly, .showErrors = true}).mounted);
  std::vector<std::byte> expected(64 * 512);
  // Sectors 2040 to 2103 straddle sector 2048, where the partition mounted below begins.
  ASSERT_EQ(testDisk().source.readSectors(2040, expected, 64), ReadOutcome::read);

  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = vmdk}, .load = MountLoad::kindOnly, .showErrors = true}).mounted);
  EXPECT_EQ(testDisk().source.sourceState(), SourceState::vmdk);
  // 24576 sectors of 512 bytes make a 12 MiB virtual disk.
  EXPECT_EQ(testDisk().source.diskSourceInfo().sectorBound, 24576u);
  std::vector<std::byte> actual(64 * 512);
  ASSERT_EQ(testDisk().source.readSectors(2040, actual, 64), ReadOutcome::read);
  EXPECT_EQ(actual, expected);
  // 24570 + 7 = 24577 runs one sector past the bound of 24576, so the whole read is refused.
  EXPECT_EQ(testDisk().source.readSectors(24570, actual, 7), ReadOutcome::unreadable) << "past the virtual disk's end";
  EXPECT_EQ(testDisk().source.writeSectors(0, actual, 1), WriteOutcome::failed) << "opened for reading only";
}

TEST_F(VixDiskLibraryTest, APartitionOfAVmdkMountsWithItsGeometry) {
  VolumeTarget target;
  target.imagePath = vmdk;
  // Sectors 2048 to 10239, the partition whose facts come from the "# p1:" line.
  target.startSector = 2048;
  target.sectorCount = 8192;
  ASSERT_TRUE(mountPartition(testDisk().volume, target, FsKind::detect, MountLoad::tables).mounted);
  const TruthFacts facts = TruthFacts::load("mbr-disk", "p1");
  EXPECT_EQ(target.fsKind, FsKind::fat16);
  EXPECT_EQ(testDisk().volume.firstDataSector, facts.number("data_start_sector"));
  // Clusters are numbered from 2, so the last cluster is count + 1.
  EXPECT_EQ(testDisk().volume.lastCluster - 1, facts.number("cluster_count"));
  // The free count is checked against one read straight from the raw image's FAT at the same start
  // sector.
  EXPECT_EQ(testDisk().volume.freeClusterCount, freeClustersInImage("mbr-disk", facts, 2048));
}

// Two owners start the one library side by side (a test's wiring beside
// another's): the first to end must not close the other's disks.
TEST_F(VixDiskLibraryTest, AStartEndingBesideAnotherLeavesTheLibraryOpen) {
  // inner ends at its closing brace before outer opens a disk, so the read shows that the library
  // stayed open.
  const StartedVmdkLibrary outer(vixDiskLibrary());
  ASSERT_TRUE(outer.ready());
  { const StartedVmdkLibrary inner(vixDiskLibrary()); }
  const std::unique_ptr<VmdkDisk> disk = outer.open(vmdk, false);
  ASSERT_NE(disk, nullptr);
  std::vector<std::byte> sector(512);
  EXPECT_TRUE(disk->read(0, 1, sector.data()));
}

}  // namespace
}  // namespace orvicel::test
