#include "app/partition_windows/partition_session_disk.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

PartitionSession sessionOf(std::u16string_view source) {
  PartitionSession session;
  session.source = source;
  session.totalSectors = 2'097'152;
  return session;
}

TEST(PartitionSessionDisk, APhysicalDiskIsFoundByItsNameAmongThoseConnected) {
  DriveTables tables;
  PhysicalDiskRecord other{};
  other.name.set(u"SanDisk Ultra");
  PhysicalDiskRecord searched{};
  searched.name.set(u"WDC WD10EZEX");
  searched.bytesPerSector.set(4096);
  tables.disks[0] = other;
  tables.disks[3] = searched;

  const std::optional<VolumeRecord> disk = partitionSessionDisk(sessionOf(u"WDC WD10EZEX"), tables);
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->diskIndex.get(), 3u);
  EXPECT_EQ(disk->wholeDisk.get(), 1u);
  EXPECT_EQ(disk->startSector.get(), 0u);
  EXPECT_EQ(disk->sectorCount.get(), 2'097'152u);
  EXPECT_EQ(disk->bytesPerSector.get(), 4096u);
  EXPECT_TRUE(disk->imagePath.get().empty());

  EXPECT_FALSE(partitionSessionDisk(sessionOf(u"Not connected"), tables));
}

TEST(PartitionSessionDisk, AnImageIsItsSavedRecordAsAWholeDisk) {
  PartitionSession session = sessionOf(u"D:\\images\\card.img");
  VolumeRecord image{};
  image.displayLabel.set(u"card.img");
  image.startSector.set(63);
  session.image = image;
  const std::optional<VolumeRecord> disk = partitionSessionDisk(session, DriveTables{});
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->imagePath.get(), u"D:\\images\\card.img");
  EXPECT_EQ(disk->displayLabel.get(), u"card.img");
  EXPECT_EQ(disk->wholeDisk.get(), 1u);
  EXPECT_EQ(disk->startSector.get(), 0u);
  EXPECT_EQ(disk->sectorCount.get(), 2'097'152u);
}

TEST(PartitionSessionDisk, ScanModesAsSessionsStoreThem) {
  const std::pair<PartitionSearchMode, SessionScanMode> cases[] = {
      {PartitionSearchMode::none, SessionScanMode::deep},
      {PartitionSearchMode::deepDetect, SessionScanMode::deep},
      {PartitionSearchMode::fastDetect, SessionScanMode::fast},
      {PartitionSearchMode::rawScan, SessionScanMode::raw},
      {PartitionSearchMode::rawScanFromStart, SessionScanMode::reverseRaw},
  };
  for (const auto& [mode, stored] : cases) EXPECT_EQ(sessionScanModeOf(mode), stored);
}

}  // namespace
}  // namespace orvicel
