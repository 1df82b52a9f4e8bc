#include "app/session_windows/loaded_session.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvicel {
namespace {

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
  EXPECT_EQ(record->diskIndex.get(), 0xFFFFFFFFu);
}

TEST(SessionSourceRecord, ADriveLetterSessionSelectsThatLetter) {
  struct Case {
    char letter;
    bool named;
  };
  for (const Case c : {Case{'E', true}, Case{'z', true}, Case{0, false}, Case{'$', false}, Case{'5', false}}) {
    auto trailer = std::make_unique<SessionTrailer>();
    trailer->hasVolumeRecord.set(0);
    trailer->driveLetter = c.letter;
    trailer->volume.mountedKind.set(3);
    const std::optional<VolumeRecord> record = sessionSourceRecord(*trailer);
    ASSERT_EQ(record.has_value(), c.named) << static_cast<int>(c.letter);
    if (!record) continue;
    EXPECT_EQ(record->driveLetter, c.letter);
    EXPECT_EQ(record->diskIndex.get(), 0xFFFFFFFFu);
    EXPECT_TRUE(record->imagePath.get().empty());
    EXPECT_EQ(record->bytesPerSector.get(), 512u);
    EXPECT_EQ(record->startSector.get(), 0u);
  }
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
  EXPECT_EQ(resume.position.clustersPassed, (std::uint64_t{1} << 32) + 5);
  EXPECT_TRUE(resume.paused);
  EXPECT_FALSE(resume.finished);

  trailer->paused.set(0);
  trailer->scanFinished.set(1);
  resume = sessionScanResume(*trailer);
  EXPECT_FALSE(resume.paused);
  EXPECT_TRUE(resume.finished);
}

}  // namespace
}  // namespace orvicel
