// The start window as the program opens it, for the window tests: it runs
// modally on a thread of its own, as in the program's outer loop, and the
// tests drive it with messages. The program's set-up for windows that read
// disks is in place once for the whole test program.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "app/start_window/win32/start_window.h"
#include "app/startup/program_wiring.h"
#include "tests/app/language/win32/test_language_folder.h"

namespace orvicel::win32 {

// Polls until done() holds, for at most half a minute; done()'s last answer.
bool waitFor(const std::function<bool()>& done);

// A box the window shows (about the machine's drives, whose reads may fail
// under Wine, or about an image) is answered, so that the test goes on.
void answerMessageBoxes();

// An icon of the row at the bottom, which lives in the window's status bar.
HWND bottomIcon(int id);

// The text of a control's tooltip in the shared tooltip window.
std::wstring tipOf(HWND control);

// The screenshot is named after the test and the screen's resolution, so
// that the runs at 96 and 144 DPI keep theirs side by side.
void saveScreenshotAtThisResolution(HWND window, std::string_view name);

class StartWindowGui : public testing::Test {
 public:
  static HWND list();
  // The list's rows, a line each, for a failure's message.
  static std::wstring describe(HWND listView);

 protected:
  StartWindowGui();
  ~StartWindowGui() override;

  HWND open();
  // The drives or images are listed once Refresh is enabled again.
  void awaitReady();
  // Drops the image on the window and waits until it is listed (or refused).
  void drop(const std::filesystem::path& image);
  // Drops it without waiting.
  static void postDrop(const std::filesystem::path& image);
  INT_PTR close();

  test::TestLanguageFolder languageFolder_;
  ProgramWiring wiring_;
  DriveTables tables_;
  OuterLoopState loop_;
  StartWindowContext context_{tables_, loop_, {}, wiring_.sourceServices()};
  std::thread dialog_;
  std::atomic<INT_PTR> result_{-2};
};

}  // namespace orvicel::win32
