// Message boxes shown by the code under test: a modal box would hold the
// test's thread, so another thread finds it, reads it and closes it.
#pragma once

#include <windows.h>

#include <future>
#include <string>

namespace orvicel::test::gui {

struct MessageBoxSeen {
  std::wstring caption;
  std::wstring text;
};

// Waits on another thread (up to ten seconds) for the next visible message
// box of this process, reads it and closes it with OK; an empty caption and
// text when none came.
std::future<MessageBoxSeen> closeNextMessageBox();

}  // namespace orvicel::test::gui
