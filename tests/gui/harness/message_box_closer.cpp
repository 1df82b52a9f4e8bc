#include "tests/gui/harness/message_box_closer.h"

#include "tests/gui/harness/window_queries.h"

namespace orvicel::test::gui {
namespace {

constexpr int attempts = 500;
constexpr DWORD attemptMs = 20;

// A message box has its text in the static of id 0xFFFF.
HWND visibleMessageBoxOfThisProcess() {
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

}  // namespace

std::future<MessageBoxSeen> closeNextMessageBox() {
  return std::async(std::launch::async, [] {
    for (int attempt = 0; attempt < attempts; ++attempt) {
      if (HWND box = visibleMessageBoxOfThisProcess()) {
        MessageBoxSeen seen{windowText(box), windowText(GetDlgItem(box, 0xFFFF))};
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return seen;
      }
      Sleep(attemptMs);
    }
    return MessageBoxSeen{};
  });
}

}  // namespace orvicel::test::gui
