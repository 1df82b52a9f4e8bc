/*
 * Checks the harness's message pumps. Each pump variant must deliver a posted LVM_DELETEITEM.
 * pumpMessages must last for its whole duration. pumpUntil must return false once its timeout has
 * passed, and it must notice a condition changed by another thread without any message arriving.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/sample_list_window.h"

namespace orvicel::test::gui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Pump {
  const char* name;
  std::function<void(HWND listView)> run;
};

class EveryPump : public ::testing::TestWithParam<Pump> {};

TEST_P(EveryPump, DeliversPostedMessages) {
  const SampleListWindow sample = createSampleListWindow();
  const int rows = listViewRowCount(sample.listView);

  // With wParam 0 the posted message deletes the first row; the row count drops only once
  // something dispatches it, which the assert before the pump checks.
  PostMessageW(sample.listView, LVM_DELETEITEM, 0, 0);
  ASSERT_EQ(listViewRowCount(sample.listView), rows) << "a posted message must wait for the pump";
  GetParam().run(sample.listView);

  EXPECT_EQ(listViewRowCount(sample.listView), rows - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pumps, EveryPump,
    ::testing::Values(Pump{"Messages", [](HWND) { pumpMessages(50ms); }},
                      Pump{"UntilIdle", [](HWND) { EXPECT_TRUE(pumpUntilIdle()); }},
                      Pump{"Until", [](HWND listView) {
                             // The count is taken inside the variant before pumping, so the
                             // condition waits for this one deletion.
                             const int rowsBefore = listViewRowCount(listView);
                             EXPECT_TRUE(pumpUntil([&] { return listViewRowCount(listView) < rowsBefore; }, 5s));
                           }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MessagePump, PumpMessagesRunsForTheWholeDuration) {
  const auto start = Clock::now();
  pumpMessages(120ms);
  EXPECT_GE(Clock::now() - start, 120ms);
}

TEST(MessagePump, PumpUntilGivesUpAtTheTimeout) {
  const auto start = Clock::now();
  EXPECT_FALSE(pumpUntil([] { return false; }, 120ms));
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 120ms);
  // The upper bound catches a pump that runs far past its timeout.
  EXPECT_LT(waited, 5s);
}

TEST(MessagePump, PumpUntilSeesStateChangedByAnotherThread) {
  // No message announces the change: the pump must look again on its own.
  std::atomic<bool> finished{false};
  std::jthread worker([&] {
    std::this_thread::sleep_for(50ms);
    finished = true;
  });

  const auto start = Clock::now();
  EXPECT_TRUE(pumpUntil([&] { return finished.load(); }, 10s));
  // Finishing well inside the 10 s timeout shows the condition was checked again without any
  // message to wake the pump.
  EXPECT_LT(Clock::now() - start, 5s);
}

}  // namespace
}  // namespace orvicel::test::gui
