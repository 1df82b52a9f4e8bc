/*
 * Copies what a window shows on screen, frame and children included, into an RgbImage: it first
 * forces every pending paint, then blits from the window DC into a canvas the size of the window
 * rectangle. saveDisplayedScreenshot names that image after the running gtest and writes it as a
 * PNG in the build's screenshots folder.
 */
#include "tests/app/controls/win32/displayed_window.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/gui/harness/dib_canvas.h"
#include "tests/gui/harness/png_writer.h"
#include "tests/support/test_paths.h"

namespace orvicel::test::gui {

RgbImage captureDisplayedWindow(HWND window) {
  // RDW_UPDATENOW together with RDW_ALLCHILDREN makes the paints run before this call returns, so
  // the copy below sees current pixels rather than stale ones.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT frame{};
  GetWindowRect(window, &frame);
  DibCanvas canvas(frame.right - frame.left, frame.bottom - frame.top);
  HDC windowDc = GetWindowDC(window);
  BitBlt(canvas.dc(), 0, 0, frame.right - frame.left, frame.bottom - frame.top, windowDc, 0, 0, SRCCOPY);
  ReleaseDC(window, windowDc);
  return canvas.toRgbImage();
}

std::filesystem::path saveDisplayedScreenshot(HWND window) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // Slashes and colons, as in parameterized test names, would otherwise make subfolders or an
  // invalid file name.
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == ':') c = '_';
  }
  const std::filesystem::path folder = buildPath("screenshots");
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (name + ".png");
  writePngFile(file, captureDisplayedWindow(window));
  return file;
}

}  // namespace orvicel::test::gui
