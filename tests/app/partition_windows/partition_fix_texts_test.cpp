// What the repair and the restore say: the plan a line per write, every
// refusal with its sector, the failures of a write with what was written
// before them, the disk as the user confirms it, and the automatic
// backup's name made safe.
#include <gtest/gtest.h>

#include "app/partition_windows/partition_fix_texts.h"
#include "app/language/ui_string_table.h"

namespace orvicel {
namespace {

// Keeps only the low byte of each character; used only to show texts in failure messages.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// copiedFrom stays 0 for a write that is not taken from a copy, such as a table or an extended
// boot record.
PlannedWrite write(RepairStep step, std::uint64_t first, std::uint32_t count, std::uint64_t copiedFrom = 0) {
  PlannedWrite planned;
  planned.step = step;
  planned.firstSector = first;
  planned.sectorCount = count;
  planned.copiedFrom = copiedFrom;
  return planned;
}

// Fills the entry as an MBR holds it: the type at byte 4, the start sector at byte 8 and the
// sector count at byte 12, little-endian.
MbrEntry mbrRow(std::uint8_t type, std::uint32_t start, std::uint32_t count) {
  MbrEntry entry{};
  entry.bytes[4] = type;
  storeLittleEndian<std::uint32_t>(entry.bytes.data() + 8, start);
  storeLittleEndian<std::uint32_t>(entry.bytes.data() + 12, count);
  return entry;
}

TEST(PartitionFixTexts, APlanIsALinePerWriteInItsOrder) {
  RepairPlan plan;
  // The lines keep the plan's order, not the sectors' order. A 16-sector write from 71,680 reads
  // as sectors 71 680 to 71 695, and the table line lists restoredRows.
  plan.writes.push_back(write(RepairStep::bootSector, 71680, 16, 100351));
  plan.writes.push_back(write(RepairStep::fsInfo, 2049, 1, 2055));
  plan.writes.push_back(write(RepairStep::ebr, 4096, 1));
  plan.writes.push_back(write(RepairStep::partitionTable, 0, 1));
  plan.restoredRows = {mbrRow(0x0C, 2048, 69632), mbrRow(0x07, 71680, 28673)};
  const std::vector<std::u16string> expected{
      u"Boot record (sectors 71 680 to 71 695) from its copy at sector 100 351",
      u"FSInfo (sector 2 049) from its copy at sector 2 055",
      u"Extended boot record (sector 4 096): a lost logical drive back in the chain",
      u"Partition table (sector 0): row at 2 048, 69 632 sectors, row at 71 680, 28 673 sectors"};
  EXPECT_EQ(planLines(plan), expected);
}

TEST(PartitionFixTexts, EveryRefusalSaysWhyAndWhere) {
  // Walks every refusal value from 0 up to noExtendedPartition. Only the four named below may put
  // the sector, 123 456 with spaced thousands, in their text, and each of them must.
  for (int refusal = 0; refusal <= static_cast<int>(PlanRefusal::noExtendedPartition); ++refusal) {
    const PlanFailure failure{static_cast<PlanRefusal>(refusal), 123456};
    const std::u16string said = planRefusalText(failure);
    SCOPED_TRACE(narrow(said));
    EXPECT_FALSE(said.empty());
    const bool namesSector = failure.refusal == PlanRefusal::unreadable || failure.refusal == PlanRefusal::rowOutsideDisk ||
                             failure.refusal == PlanRefusal::rowsOverlap ||
                             failure.refusal == PlanRefusal::extendedWithoutChain;
    EXPECT_EQ(said.find(u"123 456") != std::u16string::npos, namesSector);
  }
  EXPECT_EQ(planRefusalText({PlanRefusal::nothingToDo, 0}), uiStrings.szNothingToRestore.data());
  EXPECT_EQ(planRefusalText({PlanRefusal::twoExtended, 0}), uiStrings.szOnlyOneExtendedPartition.data());
}

TEST(PartitionFixTexts, AFailedWriteNamesItsSectorAndWhatWasWrittenBeforeIt) {
  struct Case {
    DiskWriteOutcome outcome;
    std::u16string_view said;
  };
  // The fourth field counts the sectors written before the failure; only writeFailed reports them,
  // and the others say nothing was written.
  const Case cases[] = {
      {{DiskWriteResult::writeFailed, 71680, {}, 3, {}},
       u"Writing sector 71 680 failed. 3 sectors before it were written; the automatic backup holds what they were."},
      {{DiskWriteResult::verifyFailed, 0, {}, 0, {}}, u"Sector 0 reads back other than it was written. Nothing was written."},
      {{DiskWriteResult::changedSincePlanned, 2048, {}, 0, {}},
       u"Sector 2 048 has changed since the plan was made. Nothing was written."},
      {{DiskWriteResult::unreadable, 9, {}, 0, {}},
       u"Sector 9 could not be read before it was to be written. Nothing was written."},
      {{DiskWriteResult::backupNotSaved, 0, {}, 0, {}}, u"The automatic backup could not be saved, so nothing was written."},
  };
  for (const Case& c : cases) EXPECT_EQ(diskWriteFailureText(c.outcome), c.said);
  // A volume that cannot be locked is named by the outcome's last field.
  EXPECT_EQ(diskWriteFailureText({DiskWriteResult::volumeInUse, 0, {}, 0, u"E:"}),
            u"The volume E: could not be locked for writing: close the programs and windows that use it and try "
            u"again. Nothing was written.");
  const BackupCheckFailure refusal{BackupRefusal::recordOutsideDisk, 1};
  // A refused backup file is explained by the backup's own refusal text.
  EXPECT_EQ(diskWriteFailureText({DiskWriteResult::refusedFile, 0, refusal, 0, {}}), backupRefusalText(refusal));
  // A finished write has no failure text, whatever number of sectors it wrote.
  EXPECT_TRUE(diskWriteFailureText({DiskWriteResult::done, 0, {}, 5, {}}).empty());
}

TEST(PartitionFixTexts, TheQuestionsNameTheDiskBySizeAndSectorSizeAndTheBackupFile) {
  // 114,688 sectors of 512 bytes are 58,720,256 bytes, shown as 56 MB.
  const BackupDiskIdentity disk{u"C:\\disks\\search.img", 114688, 512};
  EXPECT_EQ(diskIdentityText(disk), u"C:\\disks\\search.img (56 MB, 512 bytes per sector)");
  RepairPlan plan;
  plan.writes.push_back(write(RepairStep::bootSector, 71680, 16));
  plan.writes.push_back(write(RepairStep::partitionTable, 0, 1));
  const std::u16string asked = repairQuestion(disk, plan, u"D:\\keep\\search.img repair-1.ovb");
  EXPECT_NE(asked.find(u"C:\\disks\\search.img (56 MB, 512 bytes per sector)"), std::u16string::npos);
  // The count adds every write's sectors: 16 + 1 = 17.
  EXPECT_NE(asked.find(u"17 sectors change."), std::u16string::npos);
  EXPECT_TRUE(asked.ends_with(u"D:\\keep\\search.img repair-1.ovb"));
  RepairPlan oneSector;
  oneSector.writes.push_back(write(RepairStep::partitionTable, 0, 1));
  const std::u16string one = repairQuestion(disk, oneSector, u"D:\\keep\\search.img repair-1.ovb");
  // One sector takes the singular, on a line of its own between CRLF breaks.
  EXPECT_NE(one.find(u"\r\n1 sector changes.\r\n"), std::u16string::npos) << narrow(one);
  const std::u16string restore = restoreQuestion({u"WDC WD10", 8, 4096}, u"D:\\undo-1.ovb");
  // 8 sectors of 4,096 bytes make 32 KB; the restore question names the disk and ends with the
  // backup file.
  EXPECT_NE(restore.find(u"WDC WD10 (32 KB, 4 096 bytes per sector)?"), std::u16string::npos) << narrow(restore);
  EXPECT_TRUE(restore.ends_with(u"D:\\undo-1.ovb"));
}

TEST(PartitionFixTexts, TheAutomaticBackupIsNamedAfterTheDiskSafelyInItsFolder) {
  struct Case {
    std::u16string_view disk;
    std::u16string_view name;
  };
  // The base keeps only the name after the last backslash or slash and turns the colon into a
  // space, so two spaces remain. A reserved device name such as CON gets an underscore in front,
  // and an empty name becomes _. A space and the action follow.
  const Case cases[] = {
      {u"C:\\disks\\search.img", u"D:\\keep\\search.img repair"},
      {u"/tmp/disks/search.img", u"D:\\keep\\search.img repair"},
      {u"WDC WD10EZEX: 1?", u"D:\\keep\\WDC WD10EZEX  1 repair"},
      {u"CON", u"D:\\keep\\_CON repair"},
      {u"", u"D:\\keep\\_ repair"},
  };
  for (const Case& c : cases) EXPECT_EQ(automaticBackupBase(u"D:\\keep\\", c.disk, u"repair"), c.name) << narrow(std::u16string(c.disk));
}

}  // namespace
}  // namespace orvicel
