#include "app/start_window/win32/start_window_keys.h"

#include "app/start_window/win32/status_icon.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

// One start window per thread at most; the hook belongs to its thread.
struct KeyHook {
  HHOOK hook = nullptr;
  HWND window = nullptr;
  // Opening the help or refreshing can run a message loop (a message box,
  // the shell) that this hook sees again.
  bool running = false;
};

thread_local KeyHook keys;

bool isInStartWindow(HWND target) { return target == keys.window || IsChild(keys.window, target) != FALSE; }

void onKey(WPARAM key) {
  if (key == VK_F1) SendMessageW(keys.window, WM_COMMAND, MAKEWPARAM(IDC_START_HELP, statusIconClicked), 0);
  if (key == VK_F5) SendMessageW(keys.window, WM_COMMAND, MAKEWPARAM(IDC_START_REFRESH, 0), 0);
}

LRESULT CALLBACK startWindowKeyHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  // Keys typed into a message box or a menu of the window are theirs.
  if (code == MSGF_DIALOGBOX && !keys.running && message != nullptr && message->message == WM_KEYDOWN &&
      isInStartWindow(message->hwnd)) {
    keys.running = true;
    onKey(message->wParam);
    keys.running = false;
  }
  return CallNextHookEx(keys.hook, code, wParam, lParam);
}

}  // namespace

bool installStartWindowKeys(HWND window) {
  removeStartWindowKeys();
  keys.hook = SetWindowsHookExW(WH_MSGFILTER, startWindowKeyHook, nullptr, GetCurrentThreadId());
  if (keys.hook == nullptr) return false;
  keys.window = window;
  return true;
}

void removeStartWindowKeys() {
  if (keys.hook != nullptr) UnhookWindowsHookEx(keys.hook);
  keys = {};
}

}  // namespace orvicel::win32
