// Runs the Recycle Bin check once, at start-up, on a thread of its own, and
// hands its result to the start window as a posted msgRecycleBinState: at
// once when the window is open, or as the next one opens. The check may take
// a while (the shell lists the whole bin); the program does not wait for it.
#pragma once

#include <windows.h>

#include <thread>

#include "app/start_window/recycle_bin_check.h"

namespace orvicel::win32 {

// wParam: the RecycleBinState.
inline constexpr UINT msgRecycleBinState = 0x704;

class RecycleBinCheckThread {
 public:
  explicit RecycleBinCheckThread(RecycleBinCheck& check);
  // Waits for the check to end; its result then goes nowhere.
  ~RecycleBinCheckThread();
  RecycleBinCheckThread(const RecycleBinCheckThread&) = delete;
  RecycleBinCheckThread& operator=(const RecycleBinCheckThread&) = delete;

 private:
  std::thread thread_;
};

// The start window as it opens, and null as it closes.
void reportRecycleBinTo(HWND window);

}  // namespace orvicel::win32
