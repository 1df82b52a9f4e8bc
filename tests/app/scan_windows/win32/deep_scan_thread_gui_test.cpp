// The deep scan's worker side against a real window: what it posts arrives
// in order, the newest progress is what the window takes, the question at
// the end waits for the window's answer, and a window that is gone answers
// No at once.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/scan_windows/win32/deep_scan_thread.h"
#include "tests/gui/harness/message_pump.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// What the window was told, in order; it answers the question with `answer`.
struct WindowLog {
  // Keeps the mail so the window procedure can take progress and answer the question through it,
  // as the real window does.
  explicit WindowLog(DeepScanMail& box) : mail(&box) {}
  DeepScanMail* mail;
  // The answer the window gives to the save-session question.
  bool answer = true;
  std::vector<UINT> messages;
  DeepScanProgress lastProgress;
  // The parameters of msgDeepScanEnded: the end reason in wParam and the user's answer in lParam.
  WPARAM endWParam = 0;
  LPARAM endLParam = 0;
};

LRESULT CALLBACK loggingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // createLoggingWindow stores the log in GWLP_USERDATA; until it does, the pointer is null and
  // messages go to DefWindowProcW.
  auto* log = reinterpret_cast<WindowLog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Only ids from msgDeepScanProgress to msgDeepScanEnded are logged, so the deep-scan messages
  // are taken to lie in that range.
  if (log == nullptr || message < msgDeepScanProgress || message > msgDeepScanEnded) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  log->messages.push_back(message);
  // Taking the progress empties the mail's slot, which lets the worker's next put post a new
  // message.
  if (message == msgDeepScanProgress) log->lastProgress = log->mail->takeProgress();
  // Answering inside the procedure releases the worker that is blocked in askSaveSession.
  if (message == msgAskSaveSession) log->mail->saveSession.answer(log->answer);
  if (message == msgDeepScanEnded) {
    log->endWParam = wParam;
    log->endLParam = lParam;
  }
  return 0;
}

HWND createLoggingWindow(WindowLog& log) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = loggingWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"OrvicelDeepScanLog";
  RegisterClassW(&windowClass);
  // HWND_MESSAGE makes a message-only window: it is never shown, but its messages arrive on this
  // thread when pumpUntil pumps.
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&log));
  return window;
}

DeepScanProgress progressOf(std::uint32_t percent, std::uint64_t raw) {
  DeepScanProgress progress;
  progress.percent = percent;
  // bytesPassed is percent megabytes, so 100 gives 104 857 600 bytes.
  progress.bytesPassed = percent * 1'048'576ULL;
  progress.rawCount = raw;
  return progress;
}

TEST(DeepScanThread, TheWindowGetsTheNewestProgressThePauseAndTheQuestion) {
  DeepScanMail mail;
  WindowLog log(mail);
  HWND window = createLoggingWindow(log);
  ASSERT_NE(window, nullptr);
  std::atomic<bool> saveAnswer{false};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    PostingDeepScanEvents events(window, mail);
    // Fifty progress calls in a row; while a message is on its way, each call only updates the
    // mail.
    for (std::uint32_t percent = 1; percent <= 50; ++percent) events.progress(progressOf(percent, percent * 2));
    events.paused();
    events.resumed();
    events.progress(progressOf(100, 7));
    PostingScanQuestions questions(window, mail);
    saveAnswer = questions.askSaveSession();
    done = true;
  });
  // The window handles its messages only while this thread pumps, and the worker stays blocked on
  // the question until then.
  EXPECT_TRUE(test::gui::pumpUntil([&] { return done.load(); }, 10s));
  worker.join();
  // Drains what is still queued after done, such as progress posted just before the question.
  test::gui::pumpUntilIdle();
  EXPECT_TRUE(saveAnswer.load());
  EXPECT_EQ(log.lastProgress.percent, 100u);
  EXPECT_EQ(log.lastProgress.rawCount, 7u);
  EXPECT_EQ(log.lastProgress.bytesPassed, 100 * 1'048'576ULL);
  // However many progress messages the first fifty made, the pause comes
  // after them and the question last.
  std::vector<UINT> order;
  for (const UINT message : log.messages) {
    if (message != msgDeepScanProgress) order.push_back(message);
  }
  EXPECT_EQ(order, (std::vector<UINT>{msgDeepScanPaused, msgDeepScanResumed, msgAskSaveSession}));
  // There were 51 progress calls, so a count below 52 means no call posted more than one message.
  EXPECT_LT(std::count(log.messages.begin(), log.messages.end(), msgDeepScanProgress), 52);
  DestroyWindow(window);
}

// Reports no free space: prepare returns 0, so the scan has nothing to walk.
class NothingFree final : public FreeSpaceInspector {
 public:
  std::uint64_t prepare(FreeSpaceMappingProgress&) override { return 0; }
  bool isFree(std::uint64_t) const override { return false; }
  std::uint64_t largestRun() const override { return 1; }
  void inspectRun(const FreeRun&) override {}
};

// Finds and lists nothing, whatever buffer it is given.
class NoCarver final : public RawBufferScanner {
 public:
  std::uint64_t scanBuffer(std::uint64_t, std::span<const std::uint8_t>) override { return 0; }
  void finishScan() override {}
  std::uint64_t itemsListed() const override { return 0; }
};

TEST(DeepScanThread, AScanWithNothingToWalkEndsWithoutTheQuestion) {
  DeepScanMail mail;
  WindowLog log(mail);
  HWND window = createLoggingWindow(log);
  MountedVolume volume;
  ScanControl control;
  NothingFree inspector;
  NoCarver carver;
  PostingDeepScanEvents events(window, mail);
  DeepScanJob job{volume, control, inspector, carver, events, {}, nullptr, 0, std::nullopt};
  // The worker runs the scan and posts its end; with nothing to walk, the end is the only message
  // and no question comes before it.
  std::thread worker([&] { postDeepScanEnd(window, mail, runDeepScan(job)); });
  EXPECT_TRUE(test::gui::pumpUntil([&] { return !log.messages.empty(); }, 10s));
  worker.join();
  EXPECT_EQ(log.messages, (std::vector<UINT>{msgDeepScanEnded}));
  EXPECT_EQ(log.endWParam, static_cast<WPARAM>(DeepScanEnd::nothingToScan));
  EXPECT_EQ(log.endLParam, 0);
  DestroyWindow(window);
}

TEST(DeepScanThread, AFinishedScanEndsWithTheUsersAnswer) {
  for (const bool answer : {true, false}) {
    DeepScanMail mail;
    WindowLog log(mail);
    log.answer = answer;
    HWND window = createLoggingWindow(log);
    // With finished, postDeepScanEnd first asks the save question and waits for the answer, then
    // posts the end with that answer in lParam: 1 for yes, 0 for no.
    std::thread worker(postDeepScanEnd, window, std::ref(mail), DeepScanEnd::finished);
    // Two messages are expected: the question and then the end.
    EXPECT_TRUE(test::gui::pumpUntil([&] { return log.messages.size() == 2; }, 10s));
    worker.join();
    EXPECT_EQ(log.messages, (std::vector<UINT>{msgAskSaveSession, msgDeepScanEnded}));
    EXPECT_EQ(log.endWParam, static_cast<WPARAM>(DeepScanEnd::finished));
    EXPECT_EQ(log.endLParam, answer ? 1 : 0);
    DestroyWindow(window);
  }
}

TEST(DeepScanThread, AWindowThatIsGoneAnswersNo) {
  DeepScanMail mail;
  WindowLog log(mail);
  HWND window = createLoggingWindow(log);
  // The window is gone before the question is asked; askSaveSession must return false without
  // blocking, or this test would hang.
  DestroyWindow(window);
  PostingScanQuestions questions(window, mail);
  EXPECT_FALSE(questions.askSaveSession());
}

}  // namespace
}  // namespace orvicel::win32
