/*
 * Checks the pure rules behind the partition search window: which buttons a phase, a find and a
 * pressed Next enable, how a found volume reads in the log, the caption and sector status line,
 * the name a saved session gets, and how a record's stored found time becomes a date and time.
 * Each test calls one function with fixed inputs and compares its whole result, with no window
 * made.
 */
#include "app/partition_windows/partition_search_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orvicel {
namespace {

// Builds a record as a find would be stored, with the label fixed to DATA so that whole log lines
// can be compared; damaged is kept as 1 or 0.
VolumeRecord foundVolume(std::u16string_view fileSystem, std::uint64_t start, std::uint64_t sectors,
                         std::uint32_t sectorBytes, bool damaged) {
  VolumeRecord record{};
  record.fileSystemName.set(fileSystem);
  record.foundLabel.set(u"DATA");
  record.startSector.set(start);
  record.sectorCount.set(sectors);
  record.bytesPerSector.set(sectorBytes);
  record.damaged.set(damaged ? 1 : 0);
  return record;
}

TEST(PartitionSearchButtons, FollowThePhaseWhatWasFoundAndNext) {
  struct Case {
    SearchPhase phase;
    bool found;
    bool nextPressed;
    bool save, pause, next;
  };
  // Close is expected in every row (checked below). As an example, sectorPass with a find and Next
  // not yet pressed enables Save, Pause and Next; once Next has been pressed, Next goes off and
  // the other two stay on.
  const Case cases[] = {
      {SearchPhase::starting, false, false, false, false, false},
      {SearchPhase::starting, true, false, false, false, true},  // a find of the tail pass
      {SearchPhase::sectorPass, false, false, true, true, false},
      {SearchPhase::sectorPass, true, false, true, true, true},
      {SearchPhase::sectorPass, true, true, true, true, false},  // Next is pressed once
      {SearchPhase::ended, false, false, true, false, true},     // nothing found: the results say so
      {SearchPhase::ended, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    const PartitionSearchButtons buttons = partitionSearchButtons(c.phase, c.found, c.nextPressed);
    const int phase = static_cast<int>(c.phase);
    // The rows have no names, so the phase number and the two flags are streamed to say which row
    // failed.
    EXPECT_EQ(buttons.save, c.save) << phase << c.found << c.nextPressed;
    EXPECT_EQ(buttons.pause, c.pause) << phase << c.found << c.nextPressed;
    EXPECT_EQ(buttons.next, c.next) << phase << c.found << c.nextPressed;
    EXPECT_TRUE(buttons.close);
  }
}

TEST(PartitionSearchTexts, LogLinesNameTheFindInTheDisksOwnSectors) {
  // The start is printed in the record's own sectors and the size in bytes: 2,097,152 sectors of
  // 512 bytes are 1,073,741,824 bytes, shown as 1 GB.
  EXPECT_EQ(foundPartitionLogText(foundVolume(u"NTFS", 2048, 2'097'152, 512, false), u"detected at sector:"),
            u"NTFS detected at sector: 2048 - DATA (1 GB)");
  // A 4,096-byte-sector disk: the start stays in its sectors, the size in bytes.
  EXPECT_EQ(foundVolume(u"FAT32", 256, 262'144, 4096, true).bytesPerSector.get(), 4096u);
  // Here the size is 262,144 × 4,096, which is also 1,073,741,824 bytes and 1 GB, while the start
  // stays 256; the damaged flag adds the trailing tag.
  EXPECT_EQ(foundPartitionLogText(foundVolume(u"FAT32", 256, 262'144, 4096, true), u"detected at sector:"),
            u"FAT32 detected at sector: 256 - DATA (1 GB) [DAMAGED]");
  // With what it is to the disk's table now.
  EXPECT_EQ(foundPartitionLogText(foundVolume(u"NTFS", 2048, 2'097'152, 512, false), u"detected at sector:", u"Lost"),
            u"NTFS detected at sector: 2048 - DATA (1 GB) - Lost");
}

TEST(PartitionSearchTexts, CaptionAndStatusLine) {
  // The caption takes a byte count, not sectors; the status line groups digits by thousands with
  // spaces.
  EXPECT_EQ(partitionSearchCaption(u"Searching partitions on:", u"disk.img", 1'073'741'824),
            u"Searching partitions on: disk.img (1 GB)");
  EXPECT_EQ(partitionSearchStatusLine(u"Sector:", 1'234'567, 2'000'000), u"Sector: 1 234 567 / 2 000 000");
}

TEST(PartitionSessionSaveName, ExtensionAndProposedName) {
  // With 1 the extension is added only to a path that has none, and a path ending in .half keeps
  // it; with 2 the path is returned unchanged.
  EXPECT_EQ(partitionSessionSavePath(u"C:\\saved\\disk", 1), u"C:\\saved\\disk.ovsp");
  EXPECT_EQ(partitionSessionSavePath(u"C:\\saved\\disk.half", 1), u"C:\\saved\\disk.half");
  EXPECT_EQ(partitionSessionSavePath(u"C:\\saved\\disk", 2), u"C:\\saved\\disk");
  // The proposed name is the part after the last backslash plus .ovsp; in a disk name, the colon
  // and the double quotes each become an underscore.
  EXPECT_EQ(proposedPartitionSessionName(u"D:\\images\\card.img"), u"card.img.ovsp");
  EXPECT_EQ(proposedPartitionSessionName(u"WDC WD10: \"Blue\""), u"WDC WD10_ _Blue_.ovsp");
}

TEST(PartitionSearchTexts, FoundTimeIsTheRecordsSystemTime) {
  VolumeRecord record{};
  // The eight parts are stored in the order the asserts below read them: year, month, day of week,
  // day, hour, minute, second, millisecond.
  const std::uint16_t parts[8] = {2026, 12, 2, 15, 9, 5, 1, 250};
  for (std::size_t i = 0; i < 8; ++i) record.foundAt.parts[i].set(parts[i]);
  const platform::DateTime time = foundTimeOf(record);
  EXPECT_EQ(time.year, 2026);
  EXPECT_EQ(time.month, 12);
  EXPECT_EQ(time.dayOfWeek, 2);
  EXPECT_EQ(time.day, 15);
  EXPECT_EQ(time.hour, 9);
  EXPECT_EQ(time.minute, 5);
  EXPECT_EQ(time.second, 1);
  EXPECT_EQ(time.millisecond, 250);
}

}  // namespace
}  // namespace orvicel
