/*
 * Checks PendingMessages, whose next hands out queued messages of the calling thread for a window
 * and message range. It keeps any WM_QUIT from the caller but leaves one in the queue once the
 * object is gone, so the outer message loop still ends. Each test first empties the queue with
 * remainingMessages.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "app/common/win32/pending_messages.h"

namespace orvicel::win32 {
namespace {

constexpr UINT ownMessage = WM_APP + 7;
constexpr UINT otherMessage = WM_APP + 8;

class Window {
 public:
  // A hidden popup of the system STATIC class is enough to receive posted messages.
  Window()
      : window_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                                nullptr)) {}
  ~Window() { DestroyWindow(window_); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_;
};

// What is left in the queue, in the order a message loop would get it.
std::vector<UINT> remainingMessages() {
  std::vector<UINT> left;
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    left.push_back(message.message);
    // A message loop ends at the quit, so anything after it is left in the queue.
    if (message.message == WM_QUIT) break;
  }
  return left;
}

TEST(PendingMessages, TakesItsOwnMessagesAndLeavesTheQuitForTheLoop) {
  Window window;
  ASSERT_NE(window.get(), nullptr);
  // Clears whatever earlier code left in this thread's queue.
  remainingMessages();
  PostMessageW(window.get(), ownMessage, 1, 0);
  PostQuitMessage(3);
  PostMessageW(window.get(), ownMessage, 2, 0);
  PostMessageW(window.get(), otherMessage, 0, 0);

  std::vector<WPARAM> taken;
  {
    // Filters to this window and the single message number, so otherMessage stays queued.
    PendingMessages pending(window.get(), ownMessage, ownMessage);
    for (MSG message{}; pending.next(message);) {
      EXPECT_NE(message.message, static_cast<UINT>(WM_QUIT));
      taken.push_back(message.wParam);
    }
  }
  EXPECT_EQ(taken, (std::vector<WPARAM>{1, 2}));

  MSG message{};
  // Windows hands out WM_QUIT only once no posted message is waiting, so otherMessage comes first
  // even though the quit was posted earlier.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, otherMessage);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT)) << "the quit must survive for the loop that waits for it";
  // The exit code 3 passed to PostQuitMessage must be kept.
  EXPECT_EQ(message.wParam, 3U);
}

TEST(PendingMessages, AllMessagesOfTheThreadAreHandedOnButTheQuit) {
  Window window;
  remainingMessages();
  PostQuitMessage(0);
  PostMessageW(window.get(), ownMessage, 0, 0);
  std::vector<UINT> taken;
  {
    // A null window and a 0, 0 range select every message of the thread, as in PeekMessageW.
    PendingMessages pending(nullptr, 0, 0);
    for (MSG message{}; pending.next(message);) taken.push_back(message.message);
  }
  EXPECT_EQ(taken, std::vector<UINT>{ownMessage});
  EXPECT_EQ(remainingMessages(), std::vector<UINT>{static_cast<UINT>(WM_QUIT)});
}

TEST(PendingMessages, PostsNoQuitWhenThereWasNone) {
  Window window;
  remainingMessages();
  PostMessageW(window.get(), ownMessage, 0, 0);
  {
    PendingMessages pending(window.get(), ownMessage, ownMessage);
    for (MSG message{}; pending.next(message);) {
    }
  }
  // The queue is empty, so no quit was posted when none had been seen.
  EXPECT_TRUE(remainingMessages().empty());
}

}  // namespace
}  // namespace orvicel::win32
