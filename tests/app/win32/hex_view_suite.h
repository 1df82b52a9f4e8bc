// What a test of the explorer's hex view needs before its first window:
// the reading windows' fonts and texts, and the HexLV class, made once per
// suite.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "app/hex_view/win32/hex_view_control.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"

namespace orvicel::test {

class HexViewSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setUpReadingWindowsWithFonts();
    win32::registerHexViewClass(GetModuleHandleW(nullptr));
  }
  static void TearDownTestSuite() {
    win32::freeHexViewGdi();
    tearDownReadingWindowsWithFonts();
  }
};

}  // namespace orvicel::test
