#include "tests/gui/harness/screenshot.h"

#include <string>

#include "tests/gui/harness/dib_canvas.h"
#include "tests/gui/harness/message_pump.h"
#include "tests/gui/harness/png_writer.h"
#include "tests/gui/harness/win32_error.h"
#include "tests/support/test_paths.h"

namespace orvicel::test::gui {
namespace {

// The window as displayed, brought to the front and fully repainted first.
// PrintWindow would draw it off screen, but Wine 8 answers WM_PRINT with no
// more than a background fill (no frame, no controls), so the harness copies
// what the window shows; Wine keeps each top-level window's pixels apart.
void copyDisplayedWindow(HWND window, DibCanvas& canvas, SIZE size) {
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pumpUntilIdle();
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
  copyDisplayedWindow(window, canvas, size);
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
