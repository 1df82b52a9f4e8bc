/*
 * Drains matching posted messages, setting aside any WM_QUIT met and posting its exit code again
 * when the object is destroyed.
 */
#include "app/common/win32/pending_messages.h"

namespace orvicel::win32 {

PendingMessages::~PendingMessages() {
  if (quitCode_) PostQuitMessage(*quitCode_);
}

bool PendingMessages::next(MSG& message) {
  while (PeekMessageW(&message, window_, first_, last_, PM_REMOVE)) {
    if (message.message != WM_QUIT) return true;
    quitCode_ = static_cast<int>(message.wParam);
  }
  return false;
}

}  // namespace orvicel::win32
