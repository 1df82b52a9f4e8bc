/*
 * A helper thread polls every 20 ms for a visible message box owned by this process, records its
 * caption and text, and posts the chosen button to it so the test thread, blocked inside the modal
 * box, can go on. The handle of the last answered box is carried between answerBox calls.
 */
#include "tests/gui/harness/message_box_closer.h"

#include "tests/gui/harness/window_queries.h"

#include <optional>

namespace orvicel::test::gui {
namespace {

// 500 attempts of 20 ms give the ten seconds the header promises.
constexpr int attempts = 500;
constexpr DWORD attemptMs = 20;

// A message box has its text in the static of id 0xFFFF.
HWND visibleMessageBoxOfThisProcess() {
  // #32770 is the dialog class; the process, static and visibility checks skip dialogs that are
  // not this process's shown message boxes.
  for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && GetDlgItem(window, 0xFFFF) != nullptr && IsWindowVisible(window)) {
      return window;
    }
  }
  return nullptr;
}

// Waits for a box other than `answered` (which may still be closing),
// reads it and answers it.
std::optional<MessageBoxSeen> answerBox(int answer, HWND& answered) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    HWND box = visibleMessageBoxOfThisProcess();
    // A box equal to `answered` is one already posted to that is still closing, so it is not
    // answered twice.
    if (box != nullptr && box != answered) {
      MessageBoxSeen seen{windowText(box), windowText(GetDlgItem(box, 0xFFFF))};
      // Posted, not sent, so this thread never waits on the box's own thread; the button id as
      // wParam acts like a click.
      PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
      answered = box;
      return seen;
    }
    Sleep(attemptMs);
  }
  return std::nullopt;
}

}  // namespace

std::future<MessageBoxSeen> closeNextMessageBox() {
  return std::async(std::launch::async, [] {
    HWND answered = nullptr;
    return answerBox(IDOK, answered).value_or(MessageBoxSeen{});
  });
}

std::future<std::vector<MessageBoxSeen>> answerNextMessageBoxes(std::vector<int> answers) {
  return std::async(std::launch::async, [answers = std::move(answers)] {
    std::vector<MessageBoxSeen> seen;
    HWND answered = nullptr;
    for (const int answer : answers) {
      const std::optional<MessageBoxSeen> box = answerBox(answer, answered);
      if (!box) break;
      seen.push_back(*box);
    }
    return seen;
  });
}

}  // namespace orvicel::test::gui
