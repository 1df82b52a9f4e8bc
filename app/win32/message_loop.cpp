/*
 * Takes each message of the thread, offers it first to the explorer's accelerators, then to each
 * modeless dialog in turn, and translates and dispatches whatever neither takes.
 */
#include "app/win32/message_loop.h"

namespace orvicel::win32 {

bool acceleratorsApply(HWND explorer, HWND target) {
  return explorer != nullptr && target != nullptr && (target == explorer || IsChild(explorer, target));
}

bool runMessageLoop(const HWND& explorer, HACCEL accelerators, ModelessWindows modeless) {
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return true;
    if (got == -1) return false;
    if (accelerators != nullptr && acceleratorsApply(explorer, message.hwnd) &&
        TranslateAcceleratorW(explorer, accelerators, &message)) {
      continue;
    }
    bool taken = false;
    // Entries point at the handles themselves and are read again for each message, so a dialog
    // made or destroyed while the loop runs is seen at once.
    for (HWND const* window : modeless) {
      if (*window != nullptr && IsDialogMessageW(*window, &message)) {
        taken = true;
        break;
      }
    }
    if (taken) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace orvicel::win32
