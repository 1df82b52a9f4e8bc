// Where a dialog keeps what it works on: its window's DWLP_USER slot, set
// at WM_INITDIALOG, so that its procedure (a free function) finds the state
// for every later message. The messages a dialog gets before WM_INITDIALOG
// (WM_SETFONT and the like) and after the state is let go at WM_DESTROY find
// none, so a procedure tests for null.
//
// A state the caller owns and that outlives the window (a modal dialog's
// setup on its caller's stack) is a BorrowedDialogState; one the dialog
// makes itself at WM_INITDIALOG and frees with its window is an
// OwnedDialogState. The two are separate types so that a borrowed state is
// never freed.
#pragma once

#include <windows.h>

#include <new>
#include <utility>

namespace orvicel::win32 {

namespace dialog_state_slot {

inline void* read(HWND dialog) { return reinterpret_cast<void*>(GetWindowLongPtrW(dialog, DWLP_USER)); }
inline void write(HWND dialog, const void* state) { SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state)); }

}  // namespace dialog_state_slot

template <class State>
class BorrowedDialogState {
 public:
  // At WM_INITDIALOG: the dialog works on `state` from now on.
  static State& keep(HWND dialog, State& state) {
    dialog_state_slot::write(dialog, &state);
    return state;
  }
  // The state kept; null before WM_INITDIALOG and once forgotten.
  static State* of(HWND dialog) { return static_cast<State*>(dialog_state_slot::read(dialog)); }
  // At WM_DESTROY (dialogProcedure's own step), where later messages must
  // no longer reach the state.
  static void forget(HWND dialog) { dialog_state_slot::write(dialog, nullptr); }
};

template <class State>
class OwnedDialogState {
 public:
  // At WM_INITDIALOG: the state made from `args`; null when there is no
  // memory for it.
  template <class... Args>
  static State* make(HWND dialog, Args&&... args) {
    auto* state = new (std::nothrow) State(std::forward<Args>(args)...);
    dialog_state_slot::write(dialog, state);
    return state;
  }
  // The state made; null before WM_INITDIALOG, without memory and once freed.
  static State* of(HWND dialog) { return static_cast<State*>(dialog_state_slot::read(dialog)); }
  // At WM_DESTROY (dialogProcedure's own step): the slot is cleared before
  // the state goes.
  static void free(HWND dialog) {
    State* state = of(dialog);
    dialog_state_slot::write(dialog, nullptr);
    delete state;
  }
};

}  // namespace orvicel::win32
