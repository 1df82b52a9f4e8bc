// Runs a script on the test's thread once a window of this thread with a
// given control is up: a modal dialog holds the thread that opened it, and
// its timer messages still reach the script. One script waits at a time; a
// script may set up the next (for a dialog it opens) before it returns.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "tests/gui/harness/window_queries.h"

namespace orvicel::test::gui {

class WhenShown {
 public:
  WhenShown(int id, std::function<void(HWND)> script) : timer_(SetTimer(nullptr, 0, 10, onTick)) {
    id_ = id;
    script_ = std::move(script);
  }
  ~WhenShown() {
    KillTimer(nullptr, timer_);
    script_ = nullptr;
  }
  WhenShown(const WhenShown&) = delete;
  WhenShown& operator=(const WhenShown&) = delete;

 private:
  static void CALLBACK onTick(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = threadWindowWithControl(id_);
    if (dialog == nullptr || !script_) return;
    const auto script = std::move(script_);
    script_ = nullptr;
    script(dialog);
  }
  static inline int id_ = 0;
  static inline std::function<void(HWND)> script_;
  UINT_PTR timer_ = 0;
};

}  // namespace orvicel::test::gui
