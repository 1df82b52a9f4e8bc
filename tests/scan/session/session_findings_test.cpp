/*
 * Checks that a session's found partitions, scan mode and start images survive being put into a
 * trailer, written out and read back. It also checks that filling a trailer cuts the lists to its
 * fixed arrays and clears what an earlier, longer fill left behind. Each round trip runs
 * fillSessionFindings, then writeSessionBlocks into an in-memory sink, then readSessionTrailer on
 * those bytes, then sessionFindings.
 */
#include "scan/session/session_findings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scan/session/session_file.h"
#include "tests/core/memory_byte_stream.h"
#include "tests/scan/session/session_test_support.h"

namespace orvicel {
namespace {

// Only the file system name, start sector and sector size vary; label "DATA" and 40,960 sectors
// are fixed, so records are told apart by those three fields.
VolumeRecord foundVolume(std::u16string_view fileSystem, std::uint64_t start, std::uint32_t sectorBytes) {
  VolumeRecord record{};
  record.fileSystemName.set(fileSystem);
  record.foundLabel.set(u"DATA");
  record.startSector.set(start);
  record.sectorCount.set(40'960);
  record.bytesPerSector.set(sectorBytes);
  return record;
}

// The written session holds one entry-list record (cluster 5, name "a.txt") beside the given
// trailer. The write result is a non-fatal expectation, so a failed write still lets the read be
// checked.
SessionTrailerRead writtenAndReadBack(SessionTrailer& trailer) {
  test::SessionLists lists;
  test::appendEntry(lists.lists.entryList, lists.lists.lostNames, 5, u"a.txt");
  test::MemorySink sink;
  test::SilentProgress progress;
  EXPECT_EQ(writeSessionBlocks(sink, lists.lists, nullptr, trailer, progress), SessionWriteResult::written);
  test::MemorySessionFile session(sink.written);
  return readSessionTrailer(session);
}

TEST(SessionFindings, FoundPartitionsScanModeAndImagesComeBackFromTheFile) {
  SessionFindings saved;
  saved.scanMode = SessionScanMode::fast;
  saved.foundPartitions = {foundVolume(u"NTFS", 2048, 512), foundVolume(u"FAT32", 256, 4096)};
  // Only the second record is marked damaged, so the check below shows the flag stays with its own
  // record.
  saved.foundPartitions[1].damaged.set(1);
  saved.startImages = {u"D:\\images\\card.img", u"D:\\images\\disk.vmdk"};
  auto trailer = std::make_unique<SessionTrailer>();
  fillSessionFindings(*trailer, saved);

  const SessionTrailerRead read = writtenAndReadBack(*trailer);
  ASSERT_TRUE(read.trailer);
  ASSERT_EQ(read.problem, SessionTrailerProblem::none);
  const SessionFindings loaded = sessionFindings(*read.trailer);
  EXPECT_EQ(loaded.scanMode, SessionScanMode::fast);
  ASSERT_EQ(loaded.foundPartitions.size(), 2u);
  EXPECT_EQ(loaded.foundPartitions[0].startSector.get(), 2048u);
  EXPECT_EQ(loaded.foundPartitions[1].fileSystemName.get(), u"FAT32");
  EXPECT_EQ(loaded.foundPartitions[1].bytesPerSector.get(), 4096u);
  EXPECT_EQ(loaded.foundPartitions[1].damaged.get(), 1u);
  EXPECT_EQ(loaded.startImages, saved.startImages);
}

// A trailer never given findings reads back as deep mode with both lists empty.
TEST(SessionFindings, AFileWrittenWithoutThemHasNone) {
  auto trailer = std::make_unique<SessionTrailer>();
  const SessionTrailerRead read = writtenAndReadBack(*trailer);
  ASSERT_EQ(read.problem, SessionTrailerProblem::none);
  const SessionFindings loaded = sessionFindings(*read.trailer);
  EXPECT_EQ(loaded.scanMode, SessionScanMode::deep);
  EXPECT_TRUE(loaded.foundPartitions.empty());
  EXPECT_TRUE(loaded.startImages.empty());
}

TEST(SessionFindings, WhatPassesTheTrailersArraysIsCutAndOldEntriesCleared) {
  SessionFindings many;
  // Five partitions and three images more than the trailer's arrays hold. The first image slot
  // must still hold a terminated string after taking a 700-character path.
  many.foundPartitions.assign(sessionFoundPartitions + 5, foundVolume(u"NTFS", 2048, 512));
  many.startImages.assign(sessionStartImages + 3, std::u16string(700, u'x'));
  auto trailer = std::make_unique<SessionTrailer>();
  fillSessionFindings(*trailer, many);
  EXPECT_EQ(trailer->foundPartitionCount.get(), sessionFoundPartitions);
  EXPECT_EQ(trailer->startImageCount.get(), sessionStartImages);
  EXPECT_TRUE(trailer->startImages[0].terminated());

  // Saving fewer afterwards leaves nothing of the longer lists behind.
  fillSessionFindings(*trailer, SessionFindings{.scanMode = SessionScanMode::raw,
                                                .foundPartitions = {foundVolume(u"FAT32", 63, 512)},
                                                .startImages = {}});
  // Slot 1 held a record from the first fill and now reads start sector 0, so slots past the new
  // count are cleared, not kept.
  EXPECT_EQ(trailer->foundPartitionCount.get(), 1u);
  EXPECT_EQ(trailer->foundPartitions[1].startSector.get(), 0u);
  EXPECT_EQ(trailer->startImages[0].get(), u"");
  // The mode is read straight from the trailer here, without a file round trip.
  EXPECT_EQ(sessionFindings(*trailer).scanMode, SessionScanMode::raw);
}

}  // namespace
}  // namespace orvicel
