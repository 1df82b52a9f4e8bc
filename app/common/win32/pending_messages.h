// Empties the calling thread's queue of posted messages without taking the
// quit message away from the loop that waits for it. PeekMessage hands out
// WM_QUIT whatever window and message range it is asked for, so a window
// that frees its own pending messages as it goes would otherwise swallow a
// quit posted just before it, and the loop waiting for it would never end.
#pragma once

#include <windows.h>

#include <optional>

namespace orvicel::win32 {

class PendingMessages {
 public:
  // The messages of `window` (null: every window and the thread) between
  // `first` and `last` (both 0: all of them).
  PendingMessages(HWND window, UINT first, UINT last) : window_(window), first_(first), last_(last) {}
  // A quit met on the way is posted again here, behind the messages taken.
  ~PendingMessages();
  PendingMessages(const PendingMessages&) = delete;
  PendingMessages& operator=(const PendingMessages&) = delete;

  // The next pending message asked for, removed from the queue; false when
  // none is left. Never WM_QUIT.
  bool next(MSG& message);

 private:
  HWND window_;
  UINT first_;
  UINT last_;
  std::optional<int> quitCode_;
};

}  // namespace orvicel::win32
