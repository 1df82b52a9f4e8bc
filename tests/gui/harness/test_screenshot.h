// Screenshots named after the GoogleTest test that takes them.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>

namespace orvicel::test::gui {

// Saves the window as <build>/screenshots/<Suite>.<Test>.png for the running
// test (characters a file name cannot hold become '_'), or as
// <Suite>.<Test>.<suffix>.png for a test's further windows; returns the path.
std::filesystem::path saveTestScreenshot(HWND window, std::string_view suffix = {});

}  // namespace orvicel::test::gui
