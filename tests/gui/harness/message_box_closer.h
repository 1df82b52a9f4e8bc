// Message boxes shown by the code under test: a modal box would hold the
// test's thread, so another thread finds it, reads it and closes it.
#pragma once

#include <windows.h>

#include <future>
#include <string>
#include <vector>

namespace orvicel::test::gui {

struct MessageBoxSeen {
  std::wstring caption;
  std::wstring text;
};

// Waits on another thread (up to ten seconds) for the next visible message
// box of this process, reads it and closes it with OK; an empty caption and
// text when none came.
std::future<MessageBoxSeen> closeNextMessageBox();

// The next boxes one after the other, each answered with its button (IDOK,
// IDYES, IDNO...); a box not seen within ten seconds ends the list.
std::future<std::vector<MessageBoxSeen>> answerNextMessageBoxes(std::vector<int> answers);

}  // namespace orvicel::test::gui
