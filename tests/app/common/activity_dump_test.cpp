/*
 * Checks how an activity dump is named and written: prefix, date and tick count in the file name,
 * and the table's running entries listed in the body.
 */
#include <gtest/gtest.h>

#include "app/common/activity_dump.h"

namespace orvicel {
namespace {

TEST(ActivityDump, FileNameCarriesPrefixUtcDateAndTickCount) {
  // An empty prefix still leaves the underscore, and the tick count is written as eight upper-case
  // hex digits (0x1E240 becomes 0001E240).
  EXPECT_EQ(serIndexDumpFileName(u"", platform::DateTime{2024, 3, 7}, 0x1E240), u"_2024-03-07_0001E240.TXT");
  EXPECT_EQ(serIndexDumpFileName(u"hang", platform::DateTime{2024, 11, 30}, 0xFFFFFFFF),
            u"hang_2024-11-30_FFFFFFFF.TXT");
}

TEST(ActivityDump, ListsTheRunningWordsUnderItsHeading) {
  ActivityTable table{};
  EXPECT_EQ(serIndexDumpText(table), u"\r\nSER_INDEX:\r\n\r\n");
  for (const std::size_t running : {0u, 40u, 1023u}) table[running] = activityRunning;
  table[41] = activityReturned;
  table[7] = 2;
  // Only activityRunning entries are listed, in index order; the returned entry and the value 2
  // are left out.
  EXPECT_EQ(serIndexDumpText(table), u"\r\nSER_INDEX:\r\n\r\n0\r\n40\r\n1023\r\n");
}

}  // namespace
}  // namespace orvicel
