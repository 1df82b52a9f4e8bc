/*
 * Turns static controls into the search spinner and the pulsing warning icons by subclassing them.
 * Each subclass keeps its state on the heap behind the subclass data pointer: an int frame for the
 * spinner, a PulseState for an icon. A control timer drives each one: WM_TIMER advances the state
 * and invalidates, WM_PAINT draws from that state, and WM_NCDESTROY stops the timer, removes the
 * subclass and frees the state. runSearchSpinner only sets the timer and the visibility, so the
 * spinner turns only once makeSearchSpinner has subclassed the control.
 */
#include "app/start_window/win32/animated_pictures.h"

#include <commctrl.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "app/start_window/start_animations.h"

namespace orvicel::win32 {

namespace {

constexpr UINT_PTR spinnerSubclass = 1314;
constexpr UINT_PTR pulseSubclass = 1313;
// The timer ids are matched in WM_TIMER; other timers on the same control pass on to
// DefSubclassProc.
constexpr UINT_PTR spinnerTimer = 3;
constexpr UINT_PTR pulseTimer = 1;
constexpr COLORREF spinnerColour = RGB(0x1E, 0x64, 0xC8);

COLORREF fadedTowardsWhite(COLORREF colour, std::uint8_t fade) {
  // Moves each channel towards 255 by fade/255 of the gap: fade 0 keeps the colour, and fade 220
  // turns a channel of 30 into 30 + 225 x 220 / 255 = 224.
  const auto toward = [fade](int channel) { return channel + (255 - channel) * fade / 255; };
  return RGB(toward(GetRValue(colour)), toward(GetGValue(colour)), toward(GetBValue(colour)));
}

// Drawn into a bitmap first and copied in one go, so it never flickers.
void paintSpinner(HWND control, int frame) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(control, &paint);
  RECT client{};
  GetClientRect(control, &client);
  HDC memory = CreateCompatibleDC(dc);
  // If either GDI object cannot be made, nothing is drawn this time, but BeginPaint and EndPaint
  // still pair up and the update region is validated.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The null pen leaves the dots without an outline, so only the brush colour shows.
    SelectObject(memory, GetStockObject(NULL_PEN));
    for (const SpinnerDot& dot : spinnerFrame(frame, client.right, client.bottom)) {
      HBRUSH brush = CreateSolidBrush(fadedTowardsWhite(spinnerColour, dot.fade));
      HGDIOBJ previousBrush = SelectObject(memory, brush);
      // Ellipse leaves out its right and bottom edges, hence the + 1, so that a dot spans its full
      // diameter.
      Ellipse(memory, static_cast<int>(std::lround(dot.x - dot.radius)), static_cast<int>(std::lround(dot.y - dot.radius)),
              static_cast<int>(std::lround(dot.x + dot.radius)) + 1, static_cast<int>(std::lround(dot.y + dot.radius)) + 1);
      // Each brush is deselected before it is deleted, because a GDI object still selected into a
      // DC is not deleted.
      SelectObject(memory, previousBrush);
      DeleteObject(brush);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    // The bitmap is deselected here so that the DeleteObject below can free it.
    SelectObject(memory, previous);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  EndPaint(control, &paint);
}

LRESULT CALLBACK spinnerProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  // The frame shown is kept in the subclass's data, through a pointer.
  auto* frame = reinterpret_cast<int*>(data);
  switch (message) {
    case WM_PAINT:
      paintSpinner(control, *frame);
      return 0;
    case WM_ERASEBKGND:
      // Returning nonzero skips the background erase; the paint fills the whole client area
      // itself, and together with the bitmap copy this keeps the spinner from flickering.
      return 1;
    case WM_TIMER:
      if (wParam != spinnerTimer) break;
      *frame = (*frame + 1) % spinnerFrames;
      InvalidateRect(control, nullptr, FALSE);
      return 0;
    case WM_NCDESTROY:
      KillTimer(control, spinnerTimer);
      // WM_NCDESTROY is the last message a window receives, so the frame is freed here, and the
      // message still goes on to DefSubclassProc.
      RemoveWindowSubclass(control, spinnerProc, spinnerSubclass);
      delete frame;
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

struct PulseState {
  HICON icon = nullptr;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;     // the icon's, top row first; empty: the icon is shown still
  std::vector<std::uint8_t> composite;  // the pixels of this tick over white
  // The phase is in radians, kept within 0 to 2 pi by nextPulsePhase.
  double phase = 0;
};

// 32 bits a pixel, the top row first.
BITMAPINFO topDownPixels(int width, int height) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, matching the row order of pixels and composite.
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  return format;
}

// The icon's pixels as 32-bit rows, top row first. An icon without an
// alpha channel takes its transparency from its mask.
std::vector<std::uint8_t> iconPixels(HICON icon, int& width, int& height) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {};
  std::vector<std::uint8_t> pixels;
  BITMAP colour{};
  if (info.hbmColor != nullptr && GetObjectW(info.hbmColor, sizeof(colour), &colour) != 0 && colour.bmWidth > 0 &&
      colour.bmHeight > 0) {
    width = colour.bmWidth;
    height = colour.bmHeight;
    BITMAPINFO format = topDownPixels(width, height);
    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    pixels.resize(bytes);
    std::vector<std::uint8_t> mask(bytes);
    HDC screen = GetDC(nullptr);
    // GetDIBits returns the number of scan lines it copied; anything less than the full height
    // counts as a failure.
    const bool read = GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(height), pixels.data(), &format,
                                DIB_RGB_COLORS) == height;
    // The mask is read in the same 32-bit format, so each mask pixel's first byte lines up with
    // the colour pixel at the same offset.
    const bool maskRead = info.hbmMask != nullptr && GetDIBits(screen, info.hbmMask, 0, static_cast<UINT>(height),
                                                               mask.data(), &format, DIB_RGB_COLORS) == height;
    ReleaseDC(nullptr, screen);
    bool hasAlpha = false;
    // Any nonzero alpha byte means the icon carries alpha; with all-zero alpha, pulseOverWhite
    // would turn every pixel white.
    for (std::size_t at = 3; at < bytes; at += 4) hasAlpha = hasAlpha || pixels[at] != 0;
    if (!read || (!hasAlpha && !maskRead)) {
      pixels.clear();
    } else if (!hasAlpha) {
      // Where the AND mask is 0 the icon's colour shows, so alpha becomes 255; elsewhere the pixel
      // gets 0 and is fully transparent.
      for (std::size_t at = 0; at < bytes; at += 4) pixels[at + 3] = mask[at] == 0 ? 255 : 0;
    }
  }
  // GetIconInfo hands back bitmaps that the caller must delete, so both are deleted on every path,
  // including a failed read.
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return pixels;
}

void paintPulse(HWND control, const PulseState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(control, &paint);
  RECT client{};
  GetClientRect(control, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Centres the picture; when the control is smaller than the picture the offsets are negative and
  // the edges are clipped.
  const int x = (client.right - state.width) / 2;
  const int y = (client.bottom - state.height) / 2;
  // An empty composite means the pixels could not be read, so the icon is drawn still, with its
  // own transparency.
  if (!state.composite.empty()) {
    BITMAPINFO format = topDownPixels(state.width, state.height);
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(state.width), static_cast<DWORD>(state.height), 0, 0, 0,
                      static_cast<UINT>(state.height), state.composite.data(), &format, DIB_RGB_COLORS);
  } else if (state.icon != nullptr) {
    DrawIconEx(dc, x, y, state.icon, state.width, state.height, 0, nullptr, DI_NORMAL);
  }
  EndPaint(control, &paint);
}

void pulseOnce(HWND control, PulseState& state) {
  // The composite uses the current phase, and then the phase moves on by 0.1 radian, so a full
  // cycle takes about 63 ticks.
  pulseOverWhite(state.pixels, pulseBrightness(state.phase), state.composite);
  state.phase = nextPulsePhase(state.phase);
  InvalidateRect(control, nullptr, FALSE);
}

LRESULT CALLBACK pulseProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto* state = reinterpret_cast<PulseState*>(data);
  switch (message) {
    case WM_PAINT:
      paintPulse(control, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      if (wParam != pulseTimer) break;
      pulseOnce(control, *state);
      return 0;
    case WM_NCDESTROY:
      KillTimer(control, pulseTimer);
      RemoveWindowSubclass(control, pulseProc, pulseSubclass);
      delete state;
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void makeSearchSpinner(HWND control) {
  if (control == nullptr) return;
  auto* frame = new (std::nothrow) int(0);
  if (frame == nullptr) return;
  // If subclassing fails, no WM_NCDESTROY will ever free the frame, so it is deleted here.
  if (!SetWindowSubclass(control, spinnerProc, spinnerSubclass, reinterpret_cast<DWORD_PTR>(frame))) delete frame;
}

void runSearchSpinner(HWND control, bool running) {
  if (control == nullptr) return;
  if (running) {
    // SetTimer with an id already in use replaces that timer, so a second call with true does not
    // add another.
    SetTimer(control, spinnerTimer, static_cast<UINT>(spinnerTick.count()), nullptr);
  } else {
    KillTimer(control, spinnerTimer);
  }
  ShowWindow(control, running ? SW_SHOW : SW_HIDE);
}

void makePulsingIcon(HWND control, HICON icon) {
  if (control == nullptr || icon == nullptr) return;
  auto* state = new (std::nothrow) PulseState{};
  if (state == nullptr) return;
  state->icon = icon;
  state->pixels = iconPixels(icon, state->width, state->height);
  // When the pixels cannot be read, the control's client size is used instead, so DrawIconEx fills
  // the control.
  if (state->pixels.empty()) {
    RECT client{};
    GetClientRect(control, &client);
    state->width = client.right;
    state->height = client.bottom;
  }
  // The composite is kept exactly as long as pixels, as pulseOverWhite requires; it is empty when
  // the icon is shown still.
  state->composite.resize(state->pixels.size());
  if (!SetWindowSubclass(control, pulseProc, pulseSubclass, reinterpret_cast<DWORD_PTR>(state))) {
    delete state;
    return;
  }
  if (!state->pixels.empty()) {
    // One pulse before the timer starts fills the composite, so the first paint shows the icon and
    // not the zeroed buffer.
    pulseOnce(control, *state);
    SetTimer(control, pulseTimer, static_cast<UINT>(pulseTick.count()), nullptr);
  }
}

}  // namespace orvicel::win32
