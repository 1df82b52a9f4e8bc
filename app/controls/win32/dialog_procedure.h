// The one shape of a themed dialog's procedure. A dialog names where it
// keeps its state and its three steps in a class of its own:
//
//   struct SavingDialog {
//     using Slot = OwnedDialogState<DialogState>;  // or BorrowedDialogState
//     // WM_INITDIALOG: keeps the state in Slot; TRUE lets the system focus
//     // the first control.
//     static INT_PTR init(HWND dialog, LPARAM param);
//     // Every later message while there is a state; nullopt for those it
//     // leaves.
//     static std::optional<INT_PTR> handle(HWND dialog, DialogState& state, UINT message, WPARAM wParam,
//                                          LPARAM lParam);
//     // WM_DESTROY: lets the state go (and what the dialog holds with it).
//     static void destroy(HWND dialog);
//   };
//
// and its procedure is themedDialogProcedure<SavingDialog>. What `handle`
// leaves, and every message before WM_INITDIALOG or without a state, reaches
// the themed buttons.
#pragma once

#include <windows.h>

#include <optional>

#include "app/controls/win32/theme_button.h"

namespace orvicel::win32 {

template <class Dialog>
INT_PTR CALLBACK themedDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return Dialog::init(dialog, lParam);
  if (message == WM_DESTROY) {
    Dialog::destroy(dialog);
  } else if (auto* state = Dialog::Slot::of(dialog)) {
    if (const std::optional<INT_PTR> answer = Dialog::handle(dialog, *state, message, wParam, lParam)) return *answer;
  }
  return drawThemeButton(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
