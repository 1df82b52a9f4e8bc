// The one shape of a dialog's procedure. A dialog names where it keeps its
// state and its steps in a class of its own:
//
//   struct SavingDialog {
//     using Slot = OwnedDialogState<DialogState>;  // or BorrowedDialogState
//     // WM_INITDIALOG, with what the dialog was opened with (its lParam):
//     // keeps the state in Slot. Returning nothing lets the system focus the
//     // first control; an INT_PTR is the answer to WM_INITDIALOG.
//     static void init(HWND dialog, RecoveryWorker& worker);
//     // Every later message while there is a state; nullopt for those it
//     // leaves.
//     static std::optional<INT_PTR> handle(HWND dialog, DialogState& state, UINT message, WPARAM wParam,
//                                          LPARAM lParam);
//     // WM_DESTROY, with or without a state (optional): lets go what the
//     // dialog holds besides it.
//     static void destroy(HWND dialog);
//   };
//
// (a step may also be named by `static constexpr auto init = onInit;`), and
// its procedure is dialogProcedure<SavingDialog, tail>. At WM_DESTROY, after
// `destroy`, the procedure lets the state go itself: an owned one is freed,
// a borrowed one forgotten, so that no later message reaches it. The tail
// sees WM_INITDIALOG, WM_DESTROY, what `handle` leaves, and every message
// before WM_INITDIALOG or without a state: drawThemeButton for a dialog with ThemeBtn
// children, paintDialogButtons for one that leaves its buttons to the
// painter start-up installs, plainDialogTail for one with neither.
#pragma once

#include <windows.h>

#include <optional>
#include <type_traits>

#include "app/controls/win32/dialog_state.h"

namespace orvicel::win32 {

using DialogTail = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Leaves the message to the system's dialog manager.
inline INT_PTR plainDialogTail(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

namespace dialog_procedure_detail {

template <class Init>
struct SetupOf;
template <class Result, class Setup>
struct SetupOf<Result (*)(HWND, Setup&)> {
  using type = Setup;
};

template <class Dialog>
INT_PTR init(HWND dialog, LPARAM param) {
  using Setup = typename SetupOf<std::decay_t<decltype(Dialog::init)>>::type;
  Setup& setup = *reinterpret_cast<Setup*>(param);
  if constexpr (std::is_void_v<decltype(Dialog::init(dialog, setup))>) {
    Dialog::init(dialog, setup);
    return TRUE;
  } else {
    return Dialog::init(dialog, setup);
  }
}

template <class State>
void release(OwnedDialogState<State>*, HWND dialog) {
  OwnedDialogState<State>::free(dialog);
}

template <class State>
void release(BorrowedDialogState<State>*, HWND dialog) {
  BorrowedDialogState<State>::forget(dialog);
}

}  // namespace dialog_procedure_detail

template <class Dialog, DialogTail tail>
INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  using Slot = typename Dialog::Slot;
  if (message == WM_INITDIALOG) {
    const INT_PTR answer = dialog_procedure_detail::init<Dialog>(dialog, lParam);
    tail(dialog, message, wParam, lParam);
    return answer;
  }
  if (message == WM_DESTROY) {
    if constexpr (requires { Dialog::destroy(dialog); }) Dialog::destroy(dialog);
    dialog_procedure_detail::release(static_cast<Slot*>(nullptr), dialog);
  } else if (auto* state = Slot::of(dialog)) {
    if (const std::optional<INT_PTR> answer = Dialog::handle(dialog, *state, message, wParam, lParam)) return *answer;
  }
  return tail(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
