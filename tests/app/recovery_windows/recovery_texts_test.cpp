// The preparing dialog's rows and the saving dialog's elapsed time and
// write-failure question.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/language/ui_string_table.h"
#include "app/recovery_windows/recovery_texts.h"

namespace orvicel {
namespace {

// The values 1 to 8 run in the expected row order, so each row's value must equal its index plus
// one and a misplaced row shows at once.
TEST(StatisticsRows, FoldersThenFilesEachTotalDeletedDetectedOverwritten) {
  RecoveryStatistics statistics;
  statistics.folders = {.total = 1, .deleted = 2, .detected = 3, .overwritten = 4};
  statistics.files = {.total = 5, .deleted = 6, .detected = 7, .overwritten = 8};
  const auto shown = statisticsRows(statistics);
  const std::u16string_view titles[] = {u"Folders total", u"Folders deleted", u"Folders detected", u"Folders overwritten",
                                        u"Files total",   u"Files deleted",   u"Files detected",   u"Files overwritten"};
  // The titles array has 8 entries, so this loop holds only while statisticsRowCount is 8.
  for (std::size_t i = 0; i < statisticsRowCount; ++i) {
    EXPECT_EQ(shown[i].title, titles[i]);
    EXPECT_EQ(shown[i].value, i + 1);
  }
}

struct ElapsedCase {
  std::uint64_t seconds;
  std::u16string_view text;
};

// Hours never wrap at 24 and grow past two digits. For example, 2^40 s is 1099511627776 s:
// 305419896 hours take 1099511625600 s, and the remaining 2176 s are 36 min 16 s.
TEST(ElapsedTimeText, HoursMinutesSecondsOfTwoDigitsAtLeast) {
  for (const ElapsedCase c : {ElapsedCase{0, u"Time elapsed: 00:00:00"}, ElapsedCase{59, u"Time elapsed: 00:00:59"},
                              ElapsedCase{61, u"Time elapsed: 00:01:01"}, ElapsedCase{3600, u"Time elapsed: 01:00:00"},
                              ElapsedCase{3723, u"Time elapsed: 01:02:03"},
                              ElapsedCase{100 * 3600 + 59, u"Time elapsed: 100:00:59"},
                              ElapsedCase{(std::uint64_t{1} << 40), u"Time elapsed: 305419896:36:16"}}) {
    EXPECT_EQ(elapsedTimeText(u"Time elapsed:", c.seconds), c.text) << c.seconds;
  }
}

// The question's buttons are OK and Cancel: the text must name OK as the
// way on and Cancel as the end, whichever failure it reports.
TEST(WriteFailureQuestion, NamesTheButtonsItIsAskedWith) {
  // Both failures are checked: each text must quote "OK" and "Cancel" and must never mention Yes.
  for (const bool diskFull : {true, false}) {
    const std::u16string_view text = writeFailureQuestion(diskFull);
    EXPECT_NE(text.find(u"\"OK\""), std::u16string_view::npos);
    EXPECT_NE(text.find(u"\"Cancel\""), std::u16string_view::npos);
    EXPECT_EQ(text.find(u"Yes"), std::u16string_view::npos);
  }
  EXPECT_NE(writeFailureQuestion(true), writeFailureQuestion(false));
  // The disk-full text is the shared string-table entry.
  EXPECT_EQ(writeFailureQuestion(true), std::u16string_view(uiStrings.szDiskIsFull.data()));
}

// Each reason has its own first line, the file is named on the next, and
// the buttons are explained; a non-NTFS output keeps the program's message.
TEST(EncryptedNotSavedText, SaysWhyWhichFileAndWhatTheButtonsDo) {
  const std::u16string path = u"E:\\recovered\\secret.docx";
  std::vector<std::u16string> firstLines;
  for (const EncryptedSaveProblem problem :
       {EncryptedSaveProblem::outputNotNtfs, EncryptedSaveProblem::joinFile, EncryptedSaveProblem::noImport,
        EncryptedSaveProblem::unreadable, EncryptedSaveProblem::importFailed}) {
    // Each text must have a first line giving the reason, the exact path on the second line, and
    // the closing sentence about the buttons.
    const std::u16string text = encryptedNotSavedText(path, problem);
    const std::size_t firstEnd = text.find(u'\n');
    ASSERT_NE(firstEnd, std::u16string::npos);
    firstLines.push_back(text.substr(0, firstEnd));
    // The slice after the first newline, of the path's length plus one, must be the path followed
    // by a newline.
    EXPECT_EQ(text.substr(firstEnd + 1, path.size() + 1), path + u"\n");
    EXPECT_TRUE(text.ends_with(u"Click \"OK\" to go on with the recovery, \"Cancel\" to end it."));
  }
  // outputNotNtfs is listed first, so front() holds its line.
  EXPECT_EQ(firstLines.front(), u"Orvicel needs space on NTFS volume to save NTFS Encrypted Files.");
  // Once sorted, equal lines would sit next to each other. adjacent_find finding none means all
  // five first lines differ.
  std::sort(firstLines.begin(), firstLines.end());
  EXPECT_EQ(std::adjacent_find(firstLines.begin(), firstLines.end()), firstLines.end()) << "a text per reason";
}

TEST(ReassemblySummaryText, OneLinePerOutcomeWithItsCount) {
  // saved (9) appears in no line. The three lines are joined by CRLF with none after the last.
  const RecoveryTotals totals{.saved = 9, .reassembled = 12, .asFound = 46, .notReassembled = 3};
  EXPECT_EQ(reassemblySummaryText(totals),
            u"Files put back together: 12\r\nFiles whose order held as found: 46\r\n"
            u"Files not put back together, saved as found: 3");
}

}  // namespace
}  // namespace orvicel
