// The messages a drop from a less privileged Explorer needs are let through,
// and a system without the filter routine is no failure of the window.
#include "app/start_window/win32/drop_message_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvicel::win32 {
namespace {

struct FilterCall {
  UINT message;
  DWORD flag;
};

std::vector<FilterCall> calls;
UINT refusedMessage = 0;

BOOL WINAPI recordingFilter(UINT message, DWORD flag) {
  calls.push_back({message, flag});
  return message == refusedMessage ? FALSE : TRUE;
}

TEST(DropMessageFilter, AllowsTheThreeMessagesOfADrop) {
  calls.clear();
  refusedMessage = 0;
  EXPECT_TRUE(allowDroppedFiles(recordingFilter));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].message, static_cast<UINT>(WM_DROPFILES));
  EXPECT_EQ(calls[1].message, static_cast<UINT>(WM_COPYDATA));
  EXPECT_EQ(calls[2].message, 0x49u);
  for (const FilterCall& call : calls) EXPECT_EQ(call.flag, 1u) << "MSGFLT_ADD";
}

TEST(DropMessageFilter, ARefusalIsReportedAndTheOthersAreStillAsked) {
  calls.clear();
  refusedMessage = WM_DROPFILES;
  EXPECT_FALSE(allowDroppedFiles(recordingFilter));
  EXPECT_EQ(calls.size(), 3u);
  refusedMessage = 0;
}

TEST(DropMessageFilter, WithoutTheRoutineNothingIsCalled) { EXPECT_FALSE(allowDroppedFiles(nullptr)); }

TEST(DropMessageFilter, TheSystemRoutineIsFoundAndAcceptsTheMessages) {
  const MessageFilterRoutine routine = systemMessageFilter();
  ASSERT_NE(routine, nullptr) << "user32 of Vista and later (and Wine) exports ChangeWindowMessageFilter";
  EXPECT_TRUE(allowDroppedFiles(routine));
}

}  // namespace
}  // namespace orvicel::win32
