// Screenshots named after the GoogleTest test that takes them.
#pragma once

#include <windows.h>

#include <filesystem>

namespace orvicel::test::gui {

// Saves the window as <build>/screenshots/<Suite>.<Test>.png for the running
// test (characters a file name cannot hold become '_'); returns the path.
std::filesystem::path saveTestScreenshot(HWND window);

}  // namespace orvicel::test::gui
