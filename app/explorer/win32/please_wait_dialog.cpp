#include "app/explorer/win32/please_wait_dialog.h"

#include <memory>
#include <new>

#include "app/language/win32/localize_window.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

using Cancel = std::function<void()>;

INT_PTR CALLBACK pleaseWaitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* cancel = reinterpret_cast<Cancel*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      localizeWindow(dialog, u"WINDOW_PLEASE_WAIT");
      return TRUE;
    case WM_COMMAND:
      // The close box arrives here as IDCANCEL too.
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      if (cancel != nullptr && *cancel) (*cancel)();
      return TRUE;
    case WM_DESTROY:
      SetWindowLongPtrW(dialog, DWLP_USER, 0);
      delete cancel;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND createPleaseWaitDialog(HINSTANCE instance, HWND owner, std::function<void()> cancel) {
  auto held = std::unique_ptr<Cancel>(new (std::nothrow) Cancel(std::move(cancel)));
  if (!held) return nullptr;
  HWND dialog = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_PLEASE_WAIT), owner, pleaseWaitProc,
                                   reinterpret_cast<LPARAM>(held.get()));
  // The window owns it from its first message; without a window nobody does.
  if (dialog != nullptr) static_cast<void>(held.release());
  return dialog;
}

}  // namespace orvicel::win32
