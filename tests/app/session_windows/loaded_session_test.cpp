/*
 * Checks how a loaded session's trailer becomes a source to reopen: which volume record it
 * selects, a saved one or one built from the drive letter alone; how that record is matched
 * against the drives present now, a disk possibly under a new number; the name shown for the
 * source; and the scan position and state it resumes from. Trailers are built on the heap and
 * filled field by field through their set() accessors before each call.
 */
#include "app/session_windows/loaded_session.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvicel {
namespace {

// An image session: a saved volume record with an image path; its drive letter should be ignored
// because a record exists.
std::unique_ptr<SessionTrailer> imageSessionTrailer() {
  auto trailer = std::make_unique<SessionTrailer>();
  trailer->hasVolumeRecord.set(1);
  trailer->volume.diskIndex.set(0xFFFFFFFF);
  trailer->volume.startSector.set(2048);
  trailer->volume.sectorCount.set(65536);
  trailer->volume.imagePath.set(u"C:\\images\\card.img");
  trailer->driveLetter = 'E';  // kept only for a session without a record
  return trailer;
}

TEST(SessionSourceRecord, ASavedRecordIsSelectedAsSaved) {
  const auto trailer = imageSessionTrailer();
  const std::optional<VolumeRecord> record = sessionSourceRecord(*trailer);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->imagePath.get(), u"C:\\images\\card.img");
  EXPECT_EQ(record->startSector.get(), 2048u);
  EXPECT_EQ(record->sectorCount.get(), 65536u);
  // The selected record is the saved one, field for field.
  EXPECT_EQ(record->diskIndex.get(), 0xFFFFFFFFu);
}

TEST(SessionSourceRecord, ADriveLetterSessionSelectsThatLetter) {
  struct Case {
    char letter;
    bool named;
  };
  // Letters of either case give a record; a zero byte, a symbol or a digit gives none.
  for (const Case c : {Case{'E', true}, Case{'z', true}, Case{0, false}, Case{'$', false}, Case{'5', false}}) {
    auto trailer = std::make_unique<SessionTrailer>();
    trailer->hasVolumeRecord.set(0);
    trailer->driveLetter = c.letter;
    trailer->volume.mountedKind.set(3);
    const std::optional<VolumeRecord> record = sessionSourceRecord(*trailer);
    ASSERT_EQ(record.has_value(), c.named) << static_cast<int>(c.letter);
    if (!record) continue;
    // A record built from the letter alone carries only the letter; its disk index is the same
    // value the image trailer saves, with 512-byte sectors from sector 0 and no image path.
    EXPECT_EQ(record->driveLetter, c.letter);
    EXPECT_EQ(record->diskIndex.get(), 0xFFFFFFFFu);
    EXPECT_TRUE(record->imagePath.get().empty());
    EXPECT_EQ(record->bytesPerSector.get(), 512u);
    EXPECT_EQ(record->startSector.get(), 0u);
  }
}

// A session of volume E: at sector 2048 of the WD disk, which was disk 1.
std::unique_ptr<SessionTrailer> diskSessionTrailer() {
  auto trailer = std::make_unique<SessionTrailer>();
  trailer->hasVolumeRecord.set(1);
  trailer->driveLetter = 'E';
  trailer->volume.diskIndex.set(1);
  trailer->volume.startSector.set(2048);
  trailer->volume.sectorCount.set(409'600);
  trailer->volume.driveLetter = 'E';
  trailer->disk.name.set(u"WDC WD10EZEX");
  trailer->disk.sectorCount.set(1'953'525'168);
  trailer->disk.sizeBytes.set(1'953'525'168ull * 512);
  return trailer;
}

// A table holding one disk at the given number, with the same sizes as the saved disk, so only the
// name and the number can differ.
DriveTables tablesWithDisk(std::uint32_t number, std::u16string_view name) {
  DriveTables tables;
  PhysicalDiskRecord disk{};
  disk.name.set(name);
  disk.sectorCount.set(1'953'525'168);
  disk.sizeBytes.set(1'953'525'168ull * 512);
  tables.disks[number] = disk;
  return tables;
}

TEST(ChooseSessionSource, AVolumeOfADiskIsPlacedOnTheDisksNumberNow) {
  const auto trailer = diskSessionTrailer();
  const VolumeRecord saved = *sessionSourceRecord(*trailer);
  // The saved disk number is 1, but the matching disk is listed as 3 now; the record is moved to 3
  // and keeps its start and length.
  const SessionSourceChoice moved = chooseSessionSource(saved, *trailer, tablesWithDisk(3, u"WDC WD10EZEX"), nullptr);
  ASSERT_EQ(moved.outcome, SavedDiskOutcome::found);
  EXPECT_EQ(moved.record.diskIndex.get(), 3u);
  EXPECT_EQ(moved.record.startSector.get(), 2048u) << "the rest of the record as saved";
  EXPECT_EQ(moved.record.sectorCount.get(), 409'600u);

  // A disk at the saved number 1 with a different name is not taken, so the source is missing.
  const SessionSourceChoice missing = chooseSessionSource(saved, *trailer, tablesWithDisk(1, u"Samsung SSD"), nullptr);
  EXPECT_EQ(missing.outcome, SavedDiskOutcome::missing);
  // The shown name comes from the trailer's saved disk, not from the tables.
  EXPECT_EQ(sessionSourceName(*trailer), u"WDC WD10EZEX");
}

TEST(ChooseSessionSource, ADriveLetterIsTakenOnlyWhileItExistsAndAnImageAsSaved) {
  auto letter = std::make_unique<SessionTrailer>();
  letter->driveLetter = 'F';
  const VolumeRecord letterRecord = *sessionSourceRecord(*letter);
  DriveTables tables;
  // With no Windows volume lettered F in the tables, the letter source is missing.
  EXPECT_EQ(chooseSessionSource(letterRecord, *letter, tables, nullptr).outcome, SavedDiskOutcome::missing);
  WindowsVolumeRow row;
  row.letter = 'F';
  tables.windowsVolumes.push_back(row);
  EXPECT_EQ(chooseSessionSource(letterRecord, *letter, tables, nullptr).outcome, SavedDiskOutcome::found);
  EXPECT_EQ(sessionSourceName(*letter), u"F:");

  const auto image = imageSessionTrailer();
  // An image source is found even with empty drive tables, its path unchanged.
  const SessionSourceChoice choice = chooseSessionSource(*sessionSourceRecord(*image), *image, DriveTables{}, nullptr);
  EXPECT_EQ(choice.outcome, SavedDiskOutcome::found);
  EXPECT_EQ(choice.record.imagePath.get(), u"C:\\images\\card.img");
  EXPECT_EQ(sessionSourceName(*image), u"C:\\images\\card.img");
}

TEST(SessionScanResume, TakesThePositionAndTheScanState) {
  auto trailer = imageSessionTrailer();
  trailer->freeClustersDone.set(10);
  trailer->currentCluster.set(70);
  trailer->nextSector.set(4600);
  trailer->clustersPassed.set(5);
  trailer->clustersPassedHigh.set(1);
  trailer->paused.set(1);
  trailer->scanFinished.set(0);
  SessionScanResume resume = sessionScanResume(*trailer);
  EXPECT_EQ(resume.position.freeClustersDone, 10u);
  EXPECT_EQ(resume.position.currentCluster, 70u);
  EXPECT_EQ(resume.position.nextSector, 4600u);
  // The passed count is split into two 32-bit halves: high 1 and low 5 give 1 × 2^32 + 5 =
  // 4294967301.
  EXPECT_EQ(resume.position.clustersPassed, (std::uint64_t{1} << 32) + 5);
  EXPECT_TRUE(resume.paused);
  EXPECT_FALSE(resume.finished);

  // The paused and finished flags are read independently, so each is flipped on its own.
  trailer->paused.set(0);
  trailer->scanFinished.set(1);
  resume = sessionScanResume(*trailer);
  EXPECT_FALSE(resume.paused);
  EXPECT_TRUE(resume.finished);
}

}  // namespace
}  // namespace orvicel
