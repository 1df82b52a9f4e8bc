/*
 * Implements the ColorSquare window class. Each window allocates a SwatchState at WM_CREATE,
 * holding the brush from its creation parameter and its control id, stores the pointer in the
 * window's first extra slot, and frees it at WM_NCDESTROY. Painting fills the client area with the
 * brush and frames it. The program's hover messages switch the inner highlight frame on and off,
 * and a press followed by a release sends WM_COMMAND to the parent.
 */
#include "app/controls/win32/color_square.h"

#include <new>

#include "app/controls/win32/private_messages.h"
#include "app/controls/win32/window_class.h"

namespace orvicel::win32 {

namespace {

// Set only after registration succeeds; createColorSquare creates its windows with this instance.
HINSTANCE registeredInstance = nullptr;

struct SwatchState {
  bool highlighted = false;
  bool pressed = false;
  int commandId = 0;
  HBRUSH brush = nullptr;
};

// Null before WM_CREATE, after WM_NCDESTROY, or when the allocation failed.
SwatchState* swatchStateOf(HWND swatch) { return reinterpret_cast<SwatchState*>(GetWindowLongPtrW(swatch, 0)); }

void paintSwatch(HWND swatch, HDC dc, const SwatchState& state) {
  // Without a brush the swatch paints nothing, not even its frame.
  if (state.brush == nullptr) return;
  RECT client{};
  GetClientRect(swatch, &client);
  FillRect(dc, &client, state.brush);
  FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (state.highlighted) {
    // The highlight frame sits one pixel inside the black one.
    InflateRect(&client, -1, -1);
    FrameRect(dc, &client, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
}

void redrawSwatch(HWND swatch) { InvalidateRect(swatch, nullptr, TRUE); }

LRESULT CALLBACK colorSquareProc(HWND swatch, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // A failed allocation stores null, and from then on every message goes to DefWindowProcW.
    auto* state = new (std::nothrow) SwatchState{};
    if (state != nullptr) {
      state->commandId = GetDlgCtrlID(swatch);
      state->brush = static_cast<HBRUSH>(create->lpCreateParams);
    }
    SetWindowLongPtrW(swatch, 0, reinterpret_cast<LONG_PTR>(state));
    return 0;
  }
  SwatchState* state = swatchStateOf(swatch);
  if (state == nullptr) return DefWindowProcW(swatch, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paintInfo{};
      HDC dc = BeginPaint(swatch, &paintInfo);
      paintSwatch(swatch, dc, *state);
      EndPaint(swatch, &paintInfo);
      return 1;
    }
    case WM_ERASEBKGND:
      // Erasing draws the whole swatch; returning 1 tells the system the background is done.
      paintSwatch(swatch, reinterpret_cast<HDC>(wParam), *state);
      return 1;
    case WM_LBUTTONDOWN:
      state->pressed = true;
      redrawSwatch(swatch);
      return 0;
    case WM_LBUTTONUP:
      // A release sends the command only after a press in this swatch; leaving it clears
      // `pressed`, so a press dragged off and released elsewhere sends nothing.
      if (state->pressed) {
        state->pressed = false;
        // Notification code 0 in the high word, the value of BN_CLICKED, with the swatch's own
        // handle as lParam.
        SendMessageW(GetParent(swatch), WM_COMMAND, MAKEWPARAM(state->commandId, 0), reinterpret_cast<LPARAM>(swatch));
      }
      redrawSwatch(swatch);
      return 0;
    case msgHoverEnter:
      state->highlighted = true;
      redrawSwatch(swatch);
      return 0;
    case msgHoverLeave:
      state->highlighted = false;
      state->pressed = false;
      redrawSwatch(swatch);
      return 0;
    case WM_NCDESTROY:
      delete state;
      // Cleared so that any later message finds no state instead of freed memory.
      SetWindowLongPtrW(swatch, 0, 0);
      return 0;
    default:
      return DefWindowProcW(swatch, message, wParam, lParam);
  }
}

}  // namespace

bool registerColorSquareClass(HINSTANCE instance, LPCWSTR cursor) {
  if (!registerHoverControlClass(instance, colorSquareClassName, colorSquareProc, LoadCursorW(instance, cursor))) {
    return false;
  }
  registeredInstance = instance;
  return true;
}

HWND createColorSquare(HWND parent, int x, int y, int width, int height, int commandId, HBRUSH brush) {
  // The brush rides along as lpCreateParams and is picked up at WM_CREATE.
  return CreateWindowExW(WS_EX_CONTROLPARENT, colorSquareClassName, L"",
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(commandId)), registeredInstance, brush);
}

void setColorSquareBrush(HWND swatch, HBRUSH brush) {
  // The class check keeps the extra slot of some other window from being read as a SwatchState.
  if (!hasWindowClass(swatch, colorSquareClassName)) return;
  if (SwatchState* state = swatchStateOf(swatch)) {
    state->brush = brush;
    redrawSwatch(swatch);
  }
}

}  // namespace orvicel::win32
