/*
 * Tests the volume list of DriveTables: its fixed capacity and the count of rows it refuses, the
 * duplicate check by disk and start sector, and the purge of image-backed rows along with the
 * image paths. volumeAt builds records that carry only these fields.
 */
#include "app/start_window/drive_tables.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

VolumeRecord volumeAt(std::uint32_t disk, std::uint64_t start, std::uint64_t sectors, std::u16string_view image = u"") {
  VolumeRecord record{};
  record.diskIndex.set(disk);
  record.startSector.set(start);
  record.sectorCount.set(sectors);
  record.imagePath.set(image);
  return record;
}

TEST(DriveTables, AFullVolumeTableLeavesRowsOutAndCountsThem) {
  DriveTables tables;
  for (std::uint64_t i = 0; i < volumeTableCapacity; ++i) ASSERT_TRUE(tables.appendVolume(volumeAt(0, i, 1)));
  EXPECT_EQ(tables.volumeRoom(), 0U);

  // Both refusals count, whether through appendVolume or appendVolumeIfNew, so volumesLeftOut
  // reaches 2.
  EXPECT_FALSE(tables.appendVolume(volumeAt(1, 0, 1)));
  EXPECT_FALSE(tables.appendVolumeIfNew(volumeAt(1, 5, 1), false));

  EXPECT_EQ(tables.volumes.size(), volumeTableCapacity);
  EXPECT_EQ(tables.volumesLeftOut, 2U);
}

TEST(DriveTables, AVolumeIsNewUnlessItsDiskAndStartAreListed) {
  DriveTables tables;
  ASSERT_TRUE(tables.appendVolume(volumeAt(2, 2048, 100)));

  // With true, a row at a listed disk and start is refused only if its sector count also matches.
  // With false, the disk and start alone make it a duplicate.
  EXPECT_FALSE(tables.appendVolumeIfNew(volumeAt(2, 2048, 100), true));
  EXPECT_FALSE(tables.appendVolumeIfNew(volumeAt(2, 2048, 500), false));
  EXPECT_TRUE(tables.appendVolumeIfNew(volumeAt(2, 2048, 500), true));
  EXPECT_TRUE(tables.appendVolumeIfNew(volumeAt(3, 2048, 100), false));
  EXPECT_EQ(tables.volumes.size(), 3U);
  EXPECT_TRUE(tables.volumeExists(3, 2048));
  EXPECT_FALSE(tables.volumeExists(3, 63));
}

// Rows with an image path go whatever their disk, the other rows keep their order, and the image
// path list is emptied.
TEST(DriveTables, PurgingImagesKeepsTheDrives) {
  DriveTables tables;
  tables.appendVolume(volumeAt(0, 63, 10));
  tables.appendVolume(volumeAt(0, 2048, 10, u"Z:\\a.img"));
  tables.appendVolume(volumeAt(0, 0, 20, u"Z:\\a.img"));
  tables.appendVolume(volumeAt(1, 0, 30));
  tables.imagePaths.push_back(u"Z:\\a.img");

  tables.purgeImageVolumes();

  ASSERT_EQ(tables.volumes.size(), 2U);
  EXPECT_EQ(tables.volumes[0].startSector.get(), 63U);
  EXPECT_EQ(tables.volumes[1].diskIndex.get(), 1U);
  EXPECT_TRUE(tables.imagePaths.empty());
}

}  // namespace
}  // namespace orvicel
