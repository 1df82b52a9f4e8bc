// Pictures of windows as they look, frame included, and saving them as PNG
// into the build folder where a person can look at them.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>

#include "tests/gui/harness/rgb_image.h"

namespace orvicel::test::gui {

// The window with its frame and children, as large as GetWindowRect, copied
// as it is displayed after it is brought to the front and repainted.
RgbImage captureWindow(HWND window);

// Captures the window into <build>/screenshots/<name>.png; returns that path.
std::filesystem::path saveScreenshot(HWND window, std::string_view name);

}  // namespace orvicel::test::gui
