#include "tests/app/read_errors/win32/reading_windows_setup.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/layout/win32/font_priming_dialog.h"
#include "app/layout/win32/ui_fonts.h"

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/theme_button.h"
#include "app/icons/win32/named_icons.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "disk/disk_source.h"
#include "tests/gui/harness/common_controls.h"
#include "tests/support/test_disk.h"

namespace orvicel::test {

void setUpReadingWindows() {
  gui::initCommonControls();
  // A program with several suites sets up once per suite; the class stays
  // registered from the first.
  WNDCLASSEXW registered{};
  registered.cbSize = sizeof registered;
  ASSERT_TRUE(win32::registerThemeButtonClass(GetModuleHandleW(nullptr)) ||
              GetClassInfoExW(GetModuleHandleW(nullptr), win32::themeButtonClassName, &registered));
  win32::loadNamedIcons();
  win32::installWindowDiskEvents(&test::testDisk().source);
}

void tearDownReadingWindows() {
  win32::installWindowDiskEvents(nullptr);
  win32::destroyNamedIcons();
}

void setUpReadingWindowsWithFonts() {
  setUpReadingWindows();
  win32::primeUiFonts(GetModuleHandleW(nullptr), true, nullptr);
}

void tearDownReadingWindowsWithFonts() {
  win32::deleteUiFonts();
  tearDownReadingWindows();
}

namespace {

// Other test programs may show a box of the same caption on the display at
// the same time: only this process's boxes are answered.
HWND ownMessageBox(const char16_t* caption) {
  for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", win32::asWide(caption)); window != nullptr;
       window = FindWindowExW(nullptr, window, L"#32770", win32::asWide(caption))) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) return window;
  }
  return nullptr;
}

}  // namespace

std::future<bool> answerMessageBox(const char16_t* caption, int answer) {
  using namespace std::chrono_literals;
  return std::async(std::launch::async, [caption, answer] {
    for (int attempt = 0; attempt < 500; ++attempt) {
      if (HWND box = ownMessageBox(caption)) {
        PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
        return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  });
}

}  // namespace orvicel::test
