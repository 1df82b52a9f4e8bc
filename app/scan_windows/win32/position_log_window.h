// DLGLOG, the explorer's position log: each showing runs the position-gap
// statistic over the exploration's lists on a worker and adds its line,
// "<distance>, <repeats>". Showing it again while a statistic runs only
// brings it to the front: there is one statistic at a time.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "scan/position_gaps.h"

namespace orvicel::win32 {

class PositionLogWindow {
 public:
  PositionLogWindow() = default;
  ~PositionLogWindow() { close(); }
  PositionLogWindow(const PositionLogWindow&) = delete;
  PositionLogWindow& operator=(const PositionLogWindow&) = delete;

  // Shows the window over `owner` (made on first use) and starts a
  // statistic over `lists`, which must outlive it or close().
  void show(HWND owner, ResultLists& lists, const ClusterPlacement& placement);
  // Waits for a running statistic, then destroys the window.
  void close();
  // Destroys the window without waiting: a running statistic posts its
  // line to no one, and close() or the destructor waits for it.
  void destroyWindow();

  HWND window() const { return window_; }

 private:
  struct Procedure;  // the steps of its dialog procedure
  void addResultLine();

  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  std::thread worker_;
  std::atomic<bool> running_{false};
  // The worker's result, waiting for the window to take it.
  std::mutex resultLock_;
  std::optional<MostFrequentGap> result_;
};

}  // namespace orvicel::win32
