// The read-error and device-wait dialogs of a window that reads a disk (the
// start window, the explorer) for as long as that window is open: made
// hidden with it, the window counted as on screen for the routing and its
// host installed meanwhile, all taken back when it closes. Used on the
// window's thread only.
#pragma once

#include <windows.h>

#include "app/read_errors/read_error_routing.h"

namespace orvicel::win32 {

class ReadErrorHost;

class ReadingWindowDialogs {
 public:
  // host: null keeps the host that knows only the served source.
  ReadingWindowDialogs(HINSTANCE instance, HWND owner, ReadErrorWindow window, ReadErrorHost* host);
  ~ReadingWindowDialogs();
  ReadingWindowDialogs(const ReadingWindowDialogs&) = delete;
  ReadingWindowDialogs& operator=(const ReadingWindowDialogs&) = delete;

  HWND readErrorDialog() const { return readError_; }
  HWND deviceWaitDialog() const { return deviceWait_; }

  // The window is asked to close. While a reader waits for a vanished
  // device the window stays (true) and the wait dialog, when shown, asks
  // whether to stop everything; else every wait still to come is cut short.
  bool keepOpenForDeviceWait() const;

  // The language changed: both dialogs take its texts.
  void relocalize() const;

 private:
  ReadErrorWindow window_;
  ReadErrorHost* previousHost_;
  bool hostInstalled_;
  HWND readError_ = nullptr;
  HWND deviceWait_ = nullptr;
};

}  // namespace orvicel::win32
