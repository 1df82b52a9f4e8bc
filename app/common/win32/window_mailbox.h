// A result that a background thread hands to a window that may not exist
// yet: posted at once when the window is open, else kept and posted as the
// next one opens. Whichever of the two comes second posts, and a result is
// delivered once.
#pragma once

#include <windows.h>

#include <mutex>
#include <optional>

namespace orvicel::win32 {

class WindowMailbox {
 public:
  // message carries the result as its wParam.
  explicit WindowMailbox(UINT message) : message_(message) {}
  WindowMailbox(const WindowMailbox&) = delete;
  WindowMailbox& operator=(const WindowMailbox&) = delete;

  // From any thread.
  void deliver(WPARAM result);
  // The window as it opens, and null as it closes.
  void openTo(HWND window);
  // Forgets a result nobody took.
  void clear();

 private:
  const UINT message_;
  std::mutex lock_;
  HWND window_ = nullptr;
  std::optional<WPARAM> result_;
};

}  // namespace orvicel::win32
