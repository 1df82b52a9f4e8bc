/*
 * Takes a screenshot of a dialog that is shown on screen and saves it as a PNG named after the
 * running test. It raises and repaints the dialog and pumps messages until idle. Then it copies
 * the whole window, frame included, from its window DC into a DIB canvas and writes that canvas to
 * a file. It must be called from inside a running gtest test, because the file name comes from
 * that test.
 */
#include "tests/app/language/win32/dialog_screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tests/gui/harness/dib_canvas.h"
#include "tests/gui/harness/message_pump.h"
#include "tests/gui/harness/png_writer.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {

std::filesystem::path saveDialogScreenshot(HWND dialog) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) throw std::logic_error("a screenshot outside a running test");
  // With SWP_NOMOVE and SWP_NOSIZE, this call only brings the dialog to the top and shows it.
  SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  // RDW_UPDATENOW paints at once; RDW_FRAME and RDW_ALLCHILDREN include the frame and every
  // control.
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  gui::pumpUntilIdle();
  RECT frame{};
  // GetWindowRect includes the frame, and the window DC starts at the window's top-left corner, so
  // copying from 0,0 takes the whole window.
  GetWindowRect(dialog, &frame);
  gui::DibCanvas canvas(frame.right - frame.left, frame.bottom - frame.top);
  const HDC windowDc = GetWindowDC(dialog);
  BitBlt(canvas.dc(), 0, 0, frame.right - frame.left, frame.bottom - frame.top, windowDc, 0, 0, SRCCOPY);
  ReleaseDC(dialog, windowDc);

  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // Names of parameterized tests contain '/', which cannot appear in a file name.
  std::replace(name.begin(), name.end(), '/', '_');
  const std::filesystem::path folder = buildPath("screenshots");
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (name + ".png");
  gui::writePngFile(file, canvas.toRgbImage());
  return file;
}

}  // namespace orvicel::test
