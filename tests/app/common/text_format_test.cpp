/*
 * Pins the log-line format (a dotted date, a dashed time, an arrow, then the text) and checks that
 * the variant stamping the current time returns exactly the time it wrote. It also checks the
 * field ranges the system-time validator accepts and refuses. writtenText runs a writer into a
 * buffer of the given size and returns the text written.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/common/date_time.h"
#include "app/common/log_line.h"
#include "tests/support/written_text.h"

namespace orvicel {
namespace {

using test::writtenText;

TEST(LogLine, StampsTheTextWithDateAndTime) {
  // Each single-digit field (month 3, day 7, hour 9, minute 5, second 1) must come out zero-padded
  // to two digits.
  const platform::DateTime time{2024, 3, 7, 9, 5, 1};
  EXPECT_EQ(writtenText(64, [&](std::span<char16_t> out) { formatLogLine(out, u"Sector 5 unreadable", time); }),
            u"2024.03.07-09:05:01 -> Sector 5 unreadable");
}

TEST(LogLine, NowReturnsTheTimeItWrote) {
  platform::DateTime stamped;
  const std::u16string now = writtenText(64, [&](std::span<char16_t> out) { stamped = formatLogLineNow(out, u"x"); });
  EXPECT_EQ(now, writtenText(64, [&](std::span<char16_t> out) { formatLogLine(out, u"x", stamped); }));
  EXPECT_GE(stamped.year, 2024);
}

TEST(DateTime, IsValidSystemTimeChecksEveryField) {
  EXPECT_TRUE(isValidSystemTime({2024, 2, 29, 23, 59, 59, 999}));
  // The first day of 1601 is the earliest date accepted; the last day of 1600 is refused below.
  EXPECT_TRUE(isValidSystemTime({1601, 1, 1}));
  EXPECT_FALSE(isValidSystemTime({2023, 2, 29}));
  EXPECT_FALSE(isValidSystemTime({2024, 4, 31}));
  EXPECT_FALSE(isValidSystemTime({2024, 13, 1}));
  EXPECT_FALSE(isValidSystemTime({2024, 1, 1, 24}));
  EXPECT_FALSE(isValidSystemTime({2024, 1, 1, 0, 0, 60}));
  EXPECT_FALSE(isValidSystemTime({1600, 12, 31}));
}

}  // namespace
}  // namespace orvicel
