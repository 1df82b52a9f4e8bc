/*
 * Opens a 4096-byte-sector fixture image through DiskSource with a partition base of 256 and wraps
 * it in SourceSectors. Sector size and count come from the source, table reads address sectors
 * from the image's start (the first slot is at 256), and the base stays 256 afterwards.
 */
#include "disk/partitions/source_sectors.h"

#include <gtest/gtest.h>

#include "disk/partitions/partition_layout.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

TEST(SourceSectors, TablesAreReadFromTheSourcesStartWithoutMovingItsBase) {
  DiskSource source;
  ASSERT_EQ(source.openDeviceSource(test::toUtf16(test::fixtureImage("part-dos-4k")), platform::DeviceAccess::readOnly), SourceOpening::opened);
  source.setSourceBytesPerSector(4096);
  source.setPartitionBase(256);  // a volume another reader explores
  SourceSectors disk(source);
  EXPECT_EQ(disk.sectorBytes(), 4096u);
  EXPECT_EQ(disk.sectorCount(), 8192u);
  const PartitionLayout layout = readPartitionLayout(disk);
  ASSERT_EQ(layout.slots.size(), 4u);
  EXPECT_EQ(layout.slots[0].start, 256u);
  EXPECT_EQ(layout.slots[3].start, 5888u);
  EXPECT_TRUE(layout.hasExtended);
  EXPECT_EQ(source.partitionBase(), 256u);
  source.closeSource();
}

}  // namespace
}  // namespace orvicel
