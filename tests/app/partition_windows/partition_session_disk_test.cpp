/*
 * Checks how a saved partition search session finds its disk again. A physical disk must match
 * both the saved name and the size among the connected disks, and a callback picks among equal
 * matches. An image becomes a whole-disk record built from its saved record. A last test maps each
 * search mode to the scan mode a session stores.
 */
#include "app/partition_windows/partition_session_disk.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvicel {
namespace {

// Every session here claims 2,097,152 sectors, so a disk must have that sectorCount to match.
PartitionSession sessionOf(std::u16string_view source) {
  PartitionSession session;
  session.source = source;
  session.totalSectors = 2'097'152;
  return session;
}

TEST(PartitionSessionDisk, APhysicalDiskIsFoundByItsNameAmongThoseConnected) {
  DriveTables tables;
  // Slot 0 has another name, slot 1 has the name with 4,194,304 sectors, and slot 3 has the name
  // in lower case with the right size; only slot 3 can match, so the name compare ignores case.
  PhysicalDiskRecord other{};
  other.name.set(u"SanDisk Ultra");
  other.sectorCount.set(2'097'152);
  PhysicalDiskRecord resized{};
  resized.name.set(u"WDC WD10EZEX");
  resized.sectorCount.set(4'194'304);
  PhysicalDiskRecord searched{};
  searched.name.set(u"wdc wd10ezex");
  searched.bytesPerSector.set(4096);
  searched.sectorCount.set(2'097'152);
  tables.disks[0] = other;
  tables.disks[1] = resized;
  tables.disks[3] = searched;

  // A null chooser is enough while only one disk matches.
  const PartitionSessionDisk disk = partitionSessionDisk(sessionOf(u"WDC WD10EZEX"), tables, nullptr);
  ASSERT_EQ(disk.outcome, SavedDiskOutcome::found);
  EXPECT_EQ(disk.record.diskIndex.get(), 3u) << "the name and the size, not the name alone";
  // The match describes the whole disk from sector 0, with the disk's own 4,096 bytes per sector
  // and no image path.
  EXPECT_EQ(disk.record.wholeDisk.get(), 1u);
  EXPECT_EQ(disk.record.startSector.get(), 0u);
  EXPECT_EQ(disk.record.sectorCount.get(), 2'097'152u);
  EXPECT_EQ(disk.record.bytesPerSector.get(), 4096u);
  EXPECT_TRUE(disk.record.imagePath.get().empty());

  // No connected disk has this name, so the outcome is missing instead of found.
  EXPECT_EQ(partitionSessionDisk(sessionOf(u"Not connected"), tables, nullptr).outcome, SavedDiskOutcome::missing);

  // A second disk of the same name and size: the user picks.
  tables.disks[6] = searched;
  std::vector<std::uint32_t> offered;
  const PartitionSessionDisk picked = partitionSessionDisk(
      sessionOf(u"WDC WD10EZEX"), tables, [&offered](std::span<const std::uint32_t> candidates) {
        offered.assign(candidates.begin(), candidates.end());
        return std::optional<std::uint32_t>(6);
      });
  EXPECT_EQ(offered, (std::vector<std::uint32_t>{3, 6}));
  ASSERT_EQ(picked.outcome, SavedDiskOutcome::found);
  EXPECT_EQ(picked.record.diskIndex.get(), 6u);
}

TEST(PartitionSessionDisk, AnImageIsItsSavedRecordAsAWholeDisk) {
  PartitionSession session = sessionOf(u"D:\\images\\card.img");
  VolumeRecord image{};
  image.displayLabel.set(u"card.img");
  image.startSector.set(63);
  session.image = image;
  // An empty table is enough for an image. The path comes from the session's source and the label
  // from the saved record, the saved start of 63 becomes 0, and the count comes from the session's
  // totalSectors.
  const PartitionSessionDisk disk = partitionSessionDisk(session, DriveTables{}, nullptr);
  ASSERT_EQ(disk.outcome, SavedDiskOutcome::found);
  EXPECT_EQ(disk.record.imagePath.get(), u"D:\\images\\card.img");
  EXPECT_EQ(disk.record.displayLabel.get(), u"card.img");
  EXPECT_EQ(disk.record.wholeDisk.get(), 1u);
  EXPECT_EQ(disk.record.startSector.get(), 0u);
  EXPECT_EQ(disk.record.sectorCount.get(), 2'097'152u);
}

TEST(PartitionSessionDisk, ScanModesAsSessionsStoreThem) {
  // The none mode is stored as deep, the same as deepDetect.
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
