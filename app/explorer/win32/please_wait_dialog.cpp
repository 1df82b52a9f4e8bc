#include "app/explorer/win32/please_wait_dialog.h"

#include <functional>
#include <utility>

#include "app/controls/win32/dialog_state.h"
#include "app/language/win32/localize_window.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

using Cancel = std::function<void()>;
using CancelSlot = OwnedDialogState<Cancel>;

INT_PTR CALLBACK pleaseWaitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Cancel* cancel = CancelSlot::of(dialog);
  switch (message) {
    case WM_INITDIALOG:
      CancelSlot::make(dialog, std::move(*reinterpret_cast<Cancel*>(lParam)));
      localizeWindow(dialog, u"WINDOW_PLEASE_WAIT");
      return TRUE;
    case WM_COMMAND:
      // The close box arrives here as IDCANCEL too.
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      if (cancel != nullptr && *cancel) (*cancel)();
      return TRUE;
    case WM_DESTROY:
      CancelSlot::free(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND createPleaseWaitDialog(HINSTANCE instance, HWND owner, std::function<void()> cancel) {
  HWND dialog = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_PLEASE_WAIT), owner, pleaseWaitProc,
                                   reinterpret_cast<LPARAM>(&cancel));
  // The window keeps its own copy of `cancel` from its first message; a
  // window that got no memory for it could not be cancelled.
  if (dialog != nullptr && CancelSlot::of(dialog) == nullptr) {
    DestroyWindow(dialog);
    return nullptr;
  }
  return dialog;
}

}  // namespace orvicel::win32
