#include "app/explorer/win32/please_wait_dialog.h"

#include <functional>
#include <optional>
#include <utility>

#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/language/win32/localize_window.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

using Cancel = std::function<void()>;
using CancelSlot = OwnedDialogState<Cancel>;

struct PleaseWaitDialog {
  using Slot = CancelSlot;

  static void init(HWND dialog, Cancel& cancel) {
    CancelSlot::make(dialog, std::move(cancel));
    localizeWindow(dialog, u"WINDOW_PLEASE_WAIT");
  }

  static std::optional<INT_PTR> handle(HWND, Cancel& cancel, UINT message, WPARAM wParam, LPARAM) {
    // The close box arrives here as IDCANCEL too.
    if (message != WM_COMMAND || LOWORD(wParam) != IDCANCEL) return std::nullopt;
    if (cancel) cancel();
    return TRUE;
  }
};

INT_PTR CALLBACK pleaseWaitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<PleaseWaitDialog, plainDialogTail>(dialog, message, wParam, lParam);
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
