/*
 * Checks the harness's window capture. A screenshot of the sample window is saved under a name
 * taken from the test and has the window's outer size. It must also hold enough distinct colours,
 * overall and inside the list view, to show the children were captured. A popup that paints solid
 * red but answers WM_PRINT with nothing must still come out red.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/sample_list_window.h"

namespace orvicel::test::gui {
namespace {

SIZE windowSize(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// Where a child lies in a picture of its top-level window.
PixelRegion regionInWindow(HWND child, HWND window) {
  RECT windowFrame{};
  RECT childFrame{};
  GetWindowRect(window, &windowFrame);
  GetWindowRect(child, &childFrame);
  // Both rectangles are in screen coordinates, so subtracting the window's corner gives the
  // child's offset in a picture of the whole window, frame included: a window at (100, 100) with
  // its child at (116, 139) gives (16, 39).
  return PixelRegion{static_cast<std::uint32_t>(childFrame.left - windowFrame.left),
                     static_cast<std::uint32_t>(childFrame.top - windowFrame.top),
                     static_cast<std::uint32_t>(childFrame.right - childFrame.left),
                     static_cast<std::uint32_t>(childFrame.bottom - childFrame.top)};
}

TEST(Screenshot, ShowsTheWindowWithItsListView) {
  const SampleListWindow sample = createSampleListWindow();
  // A selected row and a checked row add highlight and check-box colours to the picture.
  ListView_SetItemState(sample.listView, 1, LVIS_SELECTED, LVIS_SELECTED);
  ListView_SetCheckState(sample.listView, 3, TRUE);
  // Lets the window finish painting before it is captured.
  ASSERT_TRUE(pumpUntilIdle());

  const std::filesystem::path path = saveTestScreenshot(sample.window.get());

  EXPECT_EQ(path.filename(), "Screenshot.ShowsTheWindowWithItsListView.png");
  const RgbImage image = readPngFile(path).image;
  const SIZE size = windowSize(sample.window.get());
  EXPECT_EQ(image.width, static_cast<std::uint32_t>(size.cx));
  EXPECT_EQ(image.height, static_cast<std::uint32_t>(size.cy));
  // A capture that missed the window or its children is one flat colour
  // where they should be; frame, header, grid, check boxes and text are not.
  EXPECT_GT(countDistinctColours(image), 8u);
  EXPECT_GT(countDistinctColours(image, regionInWindow(sample.listView, sample.window.get())), 4u);
}

// A window that paints itself one colour but ignores WM_PRINT, as some
// windows do: the capture must show what it displays.
LRESULT CALLBACK paintsRedIgnoresPrint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PRINT:
    case WM_PRINTCLIENT:
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 reports the background as erased, so WM_PAINT alone decides the colour.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window, &paint);
      const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(dc, &paint.rcPaint, red);
      DeleteObject(red);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

const wchar_t* ignoresPrintClass() {
  // The static is initialised once per process by the lambda, so the class is registered only on
  // the first call; a failed registration makes every call return nullptr.
  static const wchar_t* const name = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = paintsRedIgnoresPrint;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OrvicelIgnoresPrint";
    return RegisterClassW(&windowClass) != 0 ? windowClass.lpszClassName : nullptr;
  }();
  return name;
}

TEST(Screenshot, CopiesTheDisplayedWindowWhenItIgnoresPrint) {
  ASSERT_NE(ignoresPrintClass(), nullptr);
  const UniqueWindow window(CreateWindowExW(0, ignoresPrintClass(), L"", WS_POPUP | WS_VISIBLE, 50, 50, 64, 48, nullptr,
                                            nullptr, GetModuleHandleW(nullptr), nullptr));
  ASSERT_NE(window.get(), nullptr);

  const RgbImage image = captureWindow(window.get());

  ASSERT_EQ(image.width, 64u);
  ASSERT_EQ(image.height, 48u);
  // Row 24, column 32 is the centre of a 64 by 48 image; the pixel index is multiplied by the
  // bytes per pixel to reach its first channel.
  const std::size_t centre = (24 * image.width + 32) * RgbImage::kBytesPerPixel;
  // The channels are read in red, green, blue order.
  EXPECT_EQ(image.pixels[centre], 255);
  EXPECT_EQ(image.pixels[centre + 1], 0);
  EXPECT_EQ(image.pixels[centre + 2], 0);
  EXPECT_EQ(countDistinctColours(image), 1u);
}

}  // namespace
}  // namespace orvicel::test::gui
