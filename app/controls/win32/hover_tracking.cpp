/*
 * Runs the hover tracker thread and keeps the fixed table of listener classes that decides which
 * windows it sends messages to. The thread, started once by startHoverTracking, polls the cursor
 * and stores the window under it for windowUnderCursor. hoverTransition then compares that window
 * with the tracked one, using isHoverListener as its test. trackingOn is the thread's only stop
 * signal: stopHoverTracking clears it, joins the thread and then empties the published window.
 */
#include "app/controls/win32/hover_tracking.h"

#include <array>
#include <atomic>
#include <thread>

#include "app/controls/hover_transition.h"
#include "app/controls/win32/private_messages.h"

namespace orvicel::win32 {

namespace {

// ThemeBtn, LinkControl, ColorSquare and StatusIcon; room for a few more.
constexpr std::size_t maxListenerClasses = 8;
// A slot holding 0 is free. Atoms are never removed, and once all eight slots are taken a new
// class is not added.
std::array<std::atomic<ATOM>, maxListenerClasses> listenerClasses{};

std::atomic<bool> trackingOn{false};
std::atomic<HWND> publishedWindow{nullptr};
std::thread tracker;

HoverWindowId idOf(HWND window) { return reinterpret_cast<HoverWindowId>(window); }
HWND windowOf(HoverWindowId id) { return reinterpret_cast<HWND>(id); }

bool belongsToThisProcess(HWND window) {
  DWORD process = 0;
  return GetWindowThreadProcessId(window, &process) != 0 && process == GetCurrentProcessId();
}

void hoverTrackThread() {
  HoverWindowId tracked = noHoverWindow;
  const auto listens = [](HoverWindowId id) { return isHoverListener(windowOf(id)); };
  while (trackingOn.load()) {
    POINT cursor{};
    HWND under = GetCursorPos(&cursor) ? WindowFromPoint(cursor) : nullptr;
    publishedWindow.store(under);
    const HoverTransition transition = hoverTransition(tracked, idOf(under), listens);
    // Leave is queued before enter, so one control hears that it lost the cursor before the next
    // one hears that it gained it.
    if (transition.leave != noHoverWindow) SendNotifyMessageW(windowOf(transition.leave), msgHoverLeave, 0, 0);
    if (transition.enter != noHoverWindow) SendNotifyMessageW(windowOf(transition.enter), msgHoverEnter, 0, 0);
    tracked = transition.tracked;
    std::this_thread::sleep_for(hoverPollInterval);
  }
}

}  // namespace

void addHoverListenerClass(ATOM windowClass) {
  for (auto& slot : listenerClasses) {
    ATOM empty = 0;
    // compare_exchange_strong claims a slot only while it still holds 0, so two threads adding at
    // once cannot take the same slot. The first test skips a class that is already listed.
    if (slot.load() == windowClass || slot.compare_exchange_strong(empty, windowClass)) return;
  }
}

bool isHoverListener(HWND window) {
  // Windows of other processes are refused before their class atom is read.
  if (window == nullptr || !belongsToThisProcess(window)) return false;
  const auto windowClass = static_cast<ATOM>(GetClassWord(window, GCW_ATOM));
  for (const auto& slot : listenerClasses) {
    if (windowClass != 0 && slot.load() == windowClass) return true;
  }
  return false;
}

void startHoverTracking() {
  if (trackingOn.exchange(true)) return;
  tracker = std::thread(hoverTrackThread);
}

void stopHoverTracking() {
  trackingOn.store(false);
  if (tracker.joinable()) tracker.join();
  publishedWindow.store(nullptr);
}

HWND windowUnderCursor() { return publishedWindow.load(); }

}  // namespace orvicel::win32
