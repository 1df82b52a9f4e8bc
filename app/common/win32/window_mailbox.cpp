/*
 * Every member takes the lock. A result delivered while the window opens is therefore either
 * posted by deliver or held and posted by openTo, never both.
 */
#include "app/common/win32/window_mailbox.h"

namespace orvicel::win32 {

void WindowMailbox::deliver(WPARAM result) {
  const std::lock_guard hold(lock_);
  if (window_ != nullptr) {
    PostMessageW(window_, message_, result, 0);
  } else {
    result_ = result;
  }
}

void WindowMailbox::openTo(HWND window) {
  const std::lock_guard hold(lock_);
  window_ = window;
  if (window != nullptr && result_) {
    PostMessageW(window, message_, *result_, 0);
    result_.reset();
  }
}

void WindowMailbox::clear() {
  const std::lock_guard hold(lock_);
  result_.reset();
}

}  // namespace orvicel::win32
