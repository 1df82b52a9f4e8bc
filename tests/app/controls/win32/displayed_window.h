// Screenshots of windows as they are displayed. Under Wine, PrintWindow of
// a window whose children draw themselves gives a background without them,
// so these tests copy what the screen shows instead.
#pragma once

#include <windows.h>

#include <filesystem>

#include "tests/gui/harness/rgb_image.h"

namespace orvicel::test::gui {

// The window with its frame and children after every paint it owed.
RgbImage captureDisplayedWindow(HWND window);

// Saves captureDisplayedWindow as <build>/screenshots/<Suite>.<Test>.png.
std::filesystem::path saveDisplayedScreenshot(HWND window);

}  // namespace orvicel::test::gui
