// The saved imaging log: its line format and encoding.
#include "imaging/imaging_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvicel {
namespace {

std::u16string decoded(const std::vector<std::byte>& bytes) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(std::to_integer<unsigned>(bytes[i]) |
                                         (std::to_integer<unsigned>(bytes[i + 1]) << 8)));
  }
  return text;
}

TEST(ImagingLogTest, TheSavedLogIsNumberedUtf16LeLinesWithoutAByteOrderMark) {
  platform::DateTime when;
  when.year = 2026;
  when.month = 1;
  when.day = 5;
  when.hour = 7;
  when.minute = 4;
  when.second = 9;
  std::vector<ImagingLogEntry> entries = {
      {ImagingEventKind::information, when, u"Starting the creation of image file: d\u00e9j\u00e0.img"},
      {ImagingEventKind::readError, when, u"Read error occured on sector: 12"},
  };
  const std::vector<std::byte> bytes = savedLogText(entries);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], std::byte{'0'});  // no byte-order mark
  EXPECT_EQ(bytes[1], std::byte{0});
  EXPECT_EQ(decoded(bytes),
            u"0000000001 2026-01-05 07:04:09   Starting the creation of image file: d\u00e9j\u00e0.img\r\n"
            u"0000000002 2026-01-05 07:04:09   Read error occured on sector: 12\r\n");
}

TEST(ImagingLogTest, ALongEventTextIsCutInTheSavedLine) {
  std::vector<ImagingLogEntry> entries = {{ImagingEventKind::skipped, {}, std::u16string(1000, u'x')}};
  const std::u16string line = decoded(savedLogText(entries));
  EXPECT_EQ(line, u"0000000001 1601-01-01 00:00:00   " + std::u16string(256, u'x') + u"\r\n");
}

TEST(ImagingLogTest, EntriesAreReadFromWhereTheReaderLeftOff) {
  ImagingLog log;
  log.add(ImagingEventKind::information, u"a");
  log.add(ImagingEventKind::readError, u"b");
  log.add(ImagingEventKind::skipped, u"c");
  EXPECT_EQ(log.size(), 3u);
  const auto tail = log.entriesFrom(1);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0].text, u"b");
  EXPECT_EQ(tail[1].kind, ImagingEventKind::skipped);
  EXPECT_TRUE(log.entriesFrom(7).empty());
}

// A failing disk may hold millions of unreadable sectors: a run of them is
// stored as one range, and still read back as a row per sector.
TEST(ImagingLogTest, RunsOfUnreadableSectorsAreStoredAsRangesAndReadAsRows) {
  const ImagingTexts texts;
  ImagingLog log;
  log.add(ImagingEventKind::information, u"start");
  for (std::uint64_t sector = 1000; sector < 201000; ++sector) log.addReadError(sector, texts);
  log.addReadError(500000, texts);  // not next to the run: a range of its own
  log.add(ImagingEventKind::skipped, u"skip");
  EXPECT_EQ(log.size(), 200003u);
  // One range per second the run took at most, besides the three others.
  EXPECT_LE(log.storedRanges(), 10u);

  const auto head = log.entriesFrom(0, 3);
  ASSERT_EQ(head.size(), 3u);
  EXPECT_EQ(head[0].text, u"start");
  EXPECT_EQ(head[1].text, u"Read error occured on sector: 1000");
  EXPECT_EQ(head[2].kind, ImagingEventKind::readError);
  EXPECT_EQ(head[2].text, u"Read error occured on sector: 1001");

  const auto tail = log.entriesFrom(200000);
  ASSERT_EQ(tail.size(), 3u);
  EXPECT_EQ(tail[0].text, u"Read error occured on sector: 200999");
  EXPECT_EQ(tail[1].text, u"Read error occured on sector: 500000");
  EXPECT_EQ(tail[2].text, u"skip");

  const auto middle = log.entriesFrom(150001, 1);
  ASSERT_EQ(middle.size(), 1u);
  EXPECT_EQ(middle[0].text, u"Read error occured on sector: 151000");
}

TEST(ImagingLogTest, ASavedPageGoesOnWithTheLineNumbers) {
  std::vector<ImagingLogEntry> entries = {{ImagingEventKind::readError, {}, u"x"}};
  EXPECT_EQ(decoded(savedLogText(entries, 1234567)), u"0001234567 1601-01-01 00:00:00   x\r\n");
}

}  // namespace
}  // namespace orvicel
