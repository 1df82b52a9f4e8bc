// The real program under Wine, started and driven as a user does: it opens
// its start window, lists what the machine has, explores an image and comes
// back to the start window however its explorer is closed, and ends with
// exit code 0, its settings written, when the user leaves the start window.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/start_window/win32/start_window_menus.h"
#include "resources/dialogs/dialog_ids.h"
#include "resources/dialogs/explorer_ids.h"
#include "tests/app/win32/driven_program.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_paths.h"

namespace {

using namespace std::chrono_literals;
using orvicel::test::DrivenProgram;

constexpr auto startPatience = 30s;
constexpr auto stepPatience = 20s;
constexpr auto scanPatience = 120s;

std::wstring printable(const std::vector<std::wstring>& texts) {
  std::wstring all;
  for (const std::wstring& text : texts) all += L"\n  " + text;
  return all;
}

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The start window once it has listed the drives (its Exit is enabled).
HWND readyStartWindow(DrivenProgram& program, std::chrono::milliseconds patience) {
  HWND start = nullptr;
  program.waitFor(
      [&] {
        start = program.windowWithControl(IDC_START_LIST);
        return start != nullptr && program.windowWithControl(IDC_EXPLORER_TREE) == nullptr &&
               IsWindowEnabled(GetDlgItem(start, IDCANCEL)) && IsWindowEnabled(GetDlgItem(start, IDC_START_REFRESH));
      },
      patience);
  return start;
}

// The settings folder the program reads from the registry, set for one run
// and given back afterwards.
class SettingsFolderOfTheRun {
 public:
  explicit SettingsFolderOfTheRun(const std::filesystem::path& folder) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\ov", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                    nullptr);
    std::wstring old(512, L'\0');
    DWORD bytes = static_cast<DWORD>(old.size() * sizeof(wchar_t));
    DWORD type = 0;
    if (RegQueryValueExW(key_, L"sp", nullptr, &type, reinterpret_cast<BYTE*>(old.data()), &bytes) == ERROR_SUCCESS &&
        type == REG_SZ) {
      old.resize(bytes / sizeof(wchar_t));
      previous_ = old;
    }
    const std::wstring value = folder.wstring() + L"\\";
    RegSetValueExW(key_, L"sp", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  ~SettingsFolderOfTheRun() {
    if (previous_) {
      RegSetValueExW(key_, L"sp", 0, REG_SZ, reinterpret_cast<const BYTE*>(previous_->c_str()),
                     static_cast<DWORD>(previous_->size() * sizeof(wchar_t)));
    } else {
      RegDeleteValueW(key_, L"sp");
    }
    RegCloseKey(key_);
  }
  SettingsFolderOfTheRun(const SettingsFolderOfTheRun&) = delete;
  SettingsFolderOfTheRun& operator=(const SettingsFolderOfTheRun&) = delete;

 private:
  HKEY key_ = nullptr;
  std::optional<std::wstring> previous_;
};

// Open > Load image, the file typed into the system's file dialog.
void loadImage(DrivenProgram& program, HWND start, const std::filesystem::path& image) {
  PostMessageW(start, WM_COMMAND, orvicel::win32::cmdLoadImage, 0);
  HWND name = nullptr;
  HWND dialog = nullptr;
  ASSERT_TRUE(program.waitFor(
      [&] {
        for (int id : {0x47C, 0x480}) {  // the file name box of the two kinds of file dialog
          const HWND window = program.windowWithControl(id);
          if (window != nullptr && window != start) {
            dialog = window;
            name = orvicel::test::gui::findDescendantById(window, id);
            return true;
          }
        }
        return false;
      },
      stepPatience))
      << "the file dialog opened";
  // The file dialog takes Windows' separators only.
  const std::wstring typed = std::filesystem::path(image).make_preferred().wstring();
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Selects the image's volume (not the row of the image as a whole) and
// explores it; the explorer's window.
HWND exploreVolume(DrivenProgram& program, HWND start, const std::wstring& imageName) {
  const HWND list = GetDlgItem(start, IDC_START_LIST);
  const auto volumeRow = [&] {
    int row = -1;
    const std::vector<std::wstring> labels = program.listTexts(list, 0);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (!labels[i].empty() && labels[i] != imageName) row = static_cast<int>(i);
    }
    return row;
  };
  if (!program.waitFor([&] { return volumeRow() >= 0; }, stepPatience)) {
    ADD_FAILURE() << "the image's volume is listed:" << narrow(printable(program.listTexts(list, 0)));
    return nullptr;
  }
  // The start window lists its drives again when it is activated (as the
  // file dialog closes) or a device comes or goes, which drops a selection
  // made meanwhile: select the row again until OK shows it taken.
  if (!program.waitFor(
          [&] {
            if (IsWindowEnabled(GetDlgItem(start, IDOK)) != FALSE) return true;
            if (const int row = volumeRow(); row >= 0) program.selectListRow(list, row);
            return false;
          },
          stepPatience)) {
    ADD_FAILURE() << "the row was selected";
    return nullptr;
  }
  PostMessageW(start, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  HWND explorer = nullptr;
  program.waitFor([&] { return (explorer = program.windowWithControl(IDC_EXPLORER_TREE)) != nullptr; }, stepPatience);
  return explorer;
}

TEST(Program, OpensItsStartWindowAndExitsWithZero) {
  DrivenProgram program;
  ASSERT_TRUE(program.started());
  const HWND start = readyStartWindow(program, startPatience);
  ASSERT_NE(start, nullptr) << "the start window opened and listed the drives" << narrow(printable(program.answeredBoxes()));
  orvicel::test::gui::saveTestScreenshot(start);

  PostMessageW(start, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(program.exitCode(startPatience), std::optional<DWORD>(0));
}

struct ExplorerClosing {
  const char* name;
  std::function<void(DrivenProgram&, HWND explorer)> close;
};

TEST(Program, ComesBackToItsStartWindowHoweverTheExplorerCloses) {
  const orvicel::test::ScratchFolder settings("program-settings");
  const SettingsFolderOfTheRun settingsFolder(settings.path());
  DrivenProgram program;
  ASSERT_TRUE(program.started());
  // A finished scan offers to save its session: not here.
  program.answerWith(L"save results", IDNO);
  HWND start = readyStartWindow(program, startPatience);
  ASSERT_NE(start, nullptr) << "the start window opened" << narrow(printable(program.answeredBoxes()));
  const std::filesystem::path image = orvicel::test::fixtureImage("fat32-pictures");
  ASSERT_NO_FATAL_FAILURE(loadImage(program, start, image));

  const ExplorerClosing closings[] = {
      {"the title bar's X with the Miniatures shown, the scan finished",
       [](DrivenProgram& driven, HWND explorer) {
         // A finished scan offers to save its session (answered No).
         EXPECT_TRUE(driven.waitFor(
             [&] {
               const std::vector<std::wstring>& boxes = driven.answeredBoxes();
               return std::any_of(boxes.begin(), boxes.end(),
                                  [](const std::wstring& box) { return box.find(L"save results") != std::wstring::npos; });
             },
             scanPatience))
             << "the deep scan finished";
         PostMessageW(explorer, WM_COMMAND, CMD_MINIATURES, 0);
         const HWND thumbs = orvicel::test::gui::findDescendantById(explorer, IDC_EXPLORER_THUMBS);
         EXPECT_TRUE(driven.waitFor([&] { return thumbs != nullptr && IsWindowVisible(thumbs); }, stepPatience))
             << "the Miniatures view shows";
         driven.waitFor([] { return false; }, 500ms);  // tiles are drawn and posted back
         orvicel::test::gui::saveTestScreenshot(explorer, "miniatures");
         PostMessageW(explorer, WM_SYSCOMMAND, SC_CLOSE, 0);
       }},
      {"File > Close", [](DrivenProgram&, HWND explorer) { PostMessageW(explorer, WM_COMMAND, CMD_CLOSE, 0); }},
      {"a close while the deep scan runs",
       [](DrivenProgram&, HWND explorer) {
         PostMessageW(explorer, WM_COMMAND, CMD_DEEP_SCAN, 0);
         PostMessageW(explorer, WM_SYSCOMMAND, SC_CLOSE, 0);
       }},
  };
  int screenshot = 0;
  for (const ExplorerClosing& closing : closings) {
    SCOPED_TRACE(closing.name);
    const HWND explorer = exploreVolume(program, start, image.filename().wstring());
    ASSERT_NE(explorer, nullptr) << "the explorer opened" << narrow(printable(program.answeredBoxes()));
    closing.close(program, explorer);
    start = readyStartWindow(program, stepPatience);
    ASSERT_NE(start, nullptr) << "the start window came back" << narrow(printable(program.answeredBoxes()));
    orvicel::test::gui::saveTestScreenshot(start, "back" + std::to_string(++screenshot));
  }

  // The finished scan's explorer told, as it closed, that the scan may be
  // made in another mode; once for the source.
  const std::vector<std::wstring>& boxes = program.answeredBoxes();
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [](const std::wstring& box) { return box.find(L"scan in other mode") != std::wstring::npos; }),
            1)
      << narrow(printable(boxes));

  const std::filesystem::path written = settings / "Orvicel.cfg";
  std::filesystem::remove(written);
  PostMessageW(start, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(program.exitCode(startPatience), std::optional<DWORD>(0));
  EXPECT_TRUE(std::filesystem::exists(written)) << "Exit writes the settings";
}

}  // namespace
