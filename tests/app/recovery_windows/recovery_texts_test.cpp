// The preparing dialog's rows and the saving dialog's elapsed time and
// write-failure question.
#include <gtest/gtest.h>

#include <string>

#include "app/language/ui_string_table.h"
#include "app/recovery_windows/recovery_texts.h"

namespace orvicel {
namespace {

TEST(StatisticsRows, FoldersThenFilesEachTotalDeletedDetectedOverwritten) {
  RecoveryStatistics statistics;
  statistics.folders = {.total = 1, .deleted = 2, .detected = 3, .overwritten = 4};
  statistics.files = {.total = 5, .deleted = 6, .detected = 7, .overwritten = 8};
  const auto shown = statisticsRows(statistics);
  const std::u16string_view titles[] = {u"Folders total", u"Folders deleted", u"Folders detected", u"Folders overwritten",
                                        u"Files total",   u"Files deleted",   u"Files detected",   u"Files overwritten"};
  for (std::size_t i = 0; i < statisticsRowCount; ++i) {
    EXPECT_EQ(shown[i].title, titles[i]);
    EXPECT_EQ(shown[i].value, i + 1);
  }
}

struct ElapsedCase {
  std::uint64_t seconds;
  std::u16string_view text;
};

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
  for (const bool diskFull : {true, false}) {
    const std::u16string_view text = writeFailureQuestion(diskFull);
    EXPECT_NE(text.find(u"\"OK\""), std::u16string_view::npos);
    EXPECT_NE(text.find(u"\"Cancel\""), std::u16string_view::npos);
    EXPECT_EQ(text.find(u"Yes"), std::u16string_view::npos);
  }
  EXPECT_NE(writeFailureQuestion(true), writeFailureQuestion(false));
  EXPECT_EQ(writeFailureQuestion(true), std::u16string_view(uiStrings.szDiskIsFull.data()));
}

}  // namespace
}  // namespace orvicel
