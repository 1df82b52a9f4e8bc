// Where a window of a class of our own keeps what it works on: its
// GWLP_USERDATA slot, from WM_NCCREATE to WM_NCDESTROY. The class's
// procedure is the slot's `procedure`; it hands every message in between to
// the state's
//
//   LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
//
// WM_NCCREATE and WM_NCDESTROY included, and the few messages a window gets
// before WM_NCCREATE (WM_GETMINMAXINFO) to DefWindowProcW. After
// WM_NCDESTROY the slot is empty and the state let go once.
//
// A state the window makes itself is an OwnedWindowState: made from the
// window's handle (State(HWND)) at WM_NCCREATE, deleted after WM_NCDESTROY.
// One its creator owns is a BorrowedWindowState: CreateWindowExW's last
// parameter, told its window at WM_NCCREATE (attachWindow(HWND)) and that the
// window is gone after WM_NCDESTROY (detachWindow()). Without memory for an
// owned state, or without a borrowed one, the window is left to
// DefWindowProcW.
#pragma once

#include <windows.h>

#include <new>

namespace orvicel::win32 {

enum class WindowStateOwner { window, creator };

template <class State, WindowStateOwner owner>
class WindowStateSlot {
 public:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) write(window, attach(window, *reinterpret_cast<const CREATESTRUCTW*>(lParam)));
    State* state = of(window);
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT answer = state->handle(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      write(window, nullptr);
      detach(*state);
    }
    return answer;
  }

  // The state; null before WM_NCCREATE and after WM_NCDESTROY. A caller
  // handed a window of another class checks the class first.
  static State* of(HWND window) { return reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

 private:
  static void write(HWND window, State* state) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  }

  static State* attach(HWND window, [[maybe_unused]] const CREATESTRUCTW& creation) {
    if constexpr (owner == WindowStateOwner::window) {
      return new (std::nothrow) State(window);
    } else {
      auto* state = static_cast<State*>(creation.lpCreateParams);
      if (state != nullptr) state->attachWindow(window);
      return state;
    }
  }

  static void detach(State& state) {
    if constexpr (owner == WindowStateOwner::window) {
      delete &state;
    } else {
      state.detachWindow();
    }
  }
};

template <class State>
using OwnedWindowState = WindowStateSlot<State, WindowStateOwner::window>;
template <class State>
using BorrowedWindowState = WindowStateSlot<State, WindowStateOwner::creator>;

}  // namespace orvicel::win32
