// The real program under Wine: it starts, opens its start window, lists
// what the machine has, and ends with exit code 0 when the user leaves the
// start window.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "resources/dialogs/dialog_ids.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_paths.h"

namespace {

using namespace std::chrono_literals;

struct WindowSearch {
  DWORD process = 0;
  HWND found = nullptr;
};

BOOL CALLBACK findStartWindow(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search.process || GetDlgItem(window, IDC_START_LIST) == nullptr) return TRUE;
  search.found = window;
  return FALSE;
}

// Boxes about the machine's drives (Wine's drives may give read errors)
// are answered.
BOOL CALLBACK answerBox(HWND window, LPARAM process) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  std::wstring className(16, L'\0');
  className.resize(static_cast<std::size_t>(GetClassNameW(window, className.data(), 16)));
  if (owner == static_cast<DWORD>(process) && className == L"#32770" && GetDlgItem(window, IDC_START_LIST) == nullptr &&
      IsWindowVisible(window)) {
    PostMessageW(window, WM_COMMAND, IDOK, 0);
  }
  return TRUE;
}

TEST(Program, OpensItsStartWindowAndExitsWithZero) {
  std::wstring command = L"\"" + orvicel::test::buildPath("app/Orvicel64.exe").wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));

  WindowSearch search{process.dwProcessId, nullptr};
  HWND exitButton = nullptr;
  for (int attempt = 0; attempt < 1500 && (exitButton == nullptr || !IsWindowEnabled(exitButton)); ++attempt) {
    std::this_thread::sleep_for(20ms);
    EnumWindows(answerBox, static_cast<LPARAM>(process.dwProcessId));
    if (search.found == nullptr) EnumWindows(findStartWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) exitButton = GetDlgItem(search.found, IDCANCEL);
  }
  ASSERT_NE(search.found, nullptr) << "the start window did not open";
  EXPECT_TRUE(IsWindowEnabled(exitButton)) << "the drives were not listed";
  orvicel::test::gui::saveTestScreenshot(search.found);

  PostMessageW(search.found, WM_COMMAND, IDCANCEL, 0);
  DWORD waited = WAIT_TIMEOUT;
  for (int attempt = 0; attempt < 1500 && waited == WAIT_TIMEOUT; ++attempt) {
    EnumWindows(answerBox, static_cast<LPARAM>(process.dwProcessId));
    waited = WaitForSingleObject(process.hProcess, 20);
  }
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0U);
  if (exitCode == STILL_ACTIVE) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
