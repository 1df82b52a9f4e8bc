#include "tests/gui/harness/screenshot.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/gui/harness/dib_canvas.h"
#include "tests/gui/harness/png_writer.h"
#include "tests/gui/harness/win32_error.h"
#include "tests/support/test_paths.h"

namespace orvicel::test::gui {
namespace {

// PrintWindow draws the window off screen, so nothing covering it matters.
// But a window may ignore WM_PRINT, and Wine 8 answers it with no more than a
// background fill (no frame, no children): a canvas left all one colour means
// PrintWindow gave nothing to use.
bool printWindowInto(HWND window, DibCanvas& canvas) {
  if (!PrintWindow(window, canvas.dc(), 0)) {
    return false;
  }
  const std::span<std::uint32_t> pixels = canvas.pixels();
  return std::ranges::any_of(pixels, [first = pixels.front()](std::uint32_t pixel) { return pixel != first; });
}

// The window as displayed, after any paint it still owes. On Windows this is
// only right while nothing covers the window; Wine keeps each top-level
// window's pixels apart and copies those.
void copyDisplayedWindow(HWND window, DibCanvas& canvas, SIZE size) {
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const HDC windowDc = GetWindowDC(window);
  if (windowDc == nullptr) {
    throwLastError("GetWindowDC");
  }
  const BOOL copied = BitBlt(canvas.dc(), 0, 0, size.cx, size.cy, windowDc, 0, 0, SRCCOPY);
  ReleaseDC(window, windowDc);
  if (!copied) {
    throwLastError("BitBlt from the window DC");
  }
}

}  // namespace

RgbImage captureWindow(HWND window) {
  RECT frame;
  if (!GetWindowRect(window, &frame)) {
    throwLastError("GetWindowRect");
  }
  const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
  DibCanvas canvas(size.cx, size.cy);
  if (!printWindowInto(window, canvas)) {
    copyDisplayedWindow(window, canvas, size);
  }
  return canvas.toRgbImage();
}

std::filesystem::path saveScreenshot(HWND window, std::string_view name) {
  const std::filesystem::path folder = buildPath("screenshots");
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (std::string(name) + ".png");
  writePngFile(file, captureWindow(window));
  return file;
}

}  // namespace orvicel::test::gui
