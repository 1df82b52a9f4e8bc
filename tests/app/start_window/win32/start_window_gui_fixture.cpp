/*
 * Runs the start window modally on a thread of its own and gives the tests helpers that drive it
 * from the test thread. The helpers poll with a time limit, answer the program's message boxes,
 * read tooltips and status-bar icons, and post shell drops. A global test environment sets up the
 * reading windows and the status icon class once, before any suite runs. A test calls open()
 * first, which starts the thread and waits until Refresh is enabled; drop() and awaitReady() can
 * follow. close() joins the thread once the test has posted the command that ends the window, and
 * gives back the window's result.
 */
#include "tests/app/start_window/win32/start_window_gui_fixture.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "app/common/win32/wide_chars.h"
#include "app/start_window/win32/status_icon.h"
#include "app/language/language_texts.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/tooltips.h"
#include "app/layout/win32/ui_fonts.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/controls/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {

namespace {

using namespace std::chrono_literals;

// Upper bound for every waitFor poll: a condition not met within 30 seconds fails its test instead
// of hanging it.
constexpr auto patience = 30s;

// A file dropped from the shell: DROPFILES and the path, wide, ending in
// two NULs. The window frees it.
HDROP dropOf(const std::u16string& path) {
  // Room for the header, the path and two terminating char16_t; for a 10-character path that is
  // sizeof(DROPFILES) plus 24 bytes.
  const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(char16_t);
  // GHND zeroes the block, which supplies both NULs after the copied path and leaves the header's
  // other fields at zero.
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset tells the reader that the file list starts right after the header, which is where
  // the copy below writes it.
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::copy(path.begin(), path.end(), reinterpret_cast<char16_t*>(files + 1));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// What the program has in place before its windows open, once for every
// suite of this program.
class ReadingWindows : public testing::Environment {
 public:
  void SetUp() override {
    test::setUpReadingWindows();
    // The status icon's class must exist before any start window is created, so a failed
    // registration stops the environment's set-up.
    ASSERT_TRUE(registerStatusIconClass(GetModuleHandleW(nullptr)));
  }
  void TearDown() override { test::tearDownReadingWindows(); }
};

// Registered during static initialisation, so gtest runs SetUp before the first suite and owns the
// object afterwards.
[[maybe_unused]] testing::Environment* const readingWindows = testing::AddGlobalTestEnvironment(new ReadingWindows);

}  // namespace

bool waitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  // One last check after the deadline, so a condition that became true during the final sleep
  // still counts.
  return done();
}

void answerMessageBoxes() {
  // Boxes are found by the dialog class and by either caption: the warning title of the current
  // language or the program's name.
  const std::array<const char16_t*, 2> captions{uiStrings.szWarning.data(), u"Orvicel"};
  for (const char16_t* caption : captions) {
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", asWide(caption)); box != nullptr;
         box = FindWindowExW(nullptr, box, L"#32770", asWide(caption))) {
      DWORD process = 0;
      GetWindowThreadProcessId(box, &process);
      // Only this process's boxes are answered, and never the start window itself, which is a
      // dialog too and may have the same caption.
      if (process == GetCurrentProcessId() && box != startWindow()) PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  }
}

std::wstring tipOf(HWND control) {
  std::array<wchar_t, 256> text{};
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // The shared tooltip knows a control by its parent and by its own handle used as the id; the
  // zeroed buffer leaves an empty string when no tool matches.
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text.data();
  // wParam gives the buffer's size in characters.
  SendMessageW(sharedTooltipWindow(), TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
  return text.data();
}

// The icons are children of the status bar, not of the window, so they are looked up in two steps.
HWND bottomIcon(int id) { return GetDlgItem(GetDlgItem(startWindow(), IDC_START_STATUS), id); }

void saveScreenshotAtThisResolution(HWND window, std::string_view name) {
  HDC screen = GetDC(nullptr);
  // Horizontal DPI of the screen: 96 at 100% scaling, 144 at 150%.
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  test::gui::saveScreenshot(window, std::string("StartWindowGui.") + std::string(name) + "." + std::to_string(dpi) + "dpi");
}

StartWindowGui::StartWindowGui() {
  // No test opens a browser or Explorer; the icons that would are usable.
  context_.tools.openWithShell = [](HWND, std::u16string_view) {};
  languageFolder_.addEnglish();
  languageFolder_.addPseudoLanguage();
}

StartWindowGui::~StartWindowGui() {
  // A test that did not end the window has it cancelled here, so the join that follows does not
  // wait forever.
  if (dialog_.joinable()) {
    if (HWND window = startWindow()) PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    dialog_.join();
  }
  // Runs only after the window's thread has ended: the default strings, the current language and
  // the fonts are put back before the next test.
  applyLanguage(IniDocument{}, uiStrings);
  setCurrentLanguage({});
  deleteUiFonts();
}

HWND StartWindowGui::open() {
  // result_ keeps -2 until runStartWindow returns, which lets other threads see that the window
  // has ended.
  dialog_ = std::thread([this] { result_ = runStartWindow(GetModuleHandleW(nullptr), context_); });
  EXPECT_TRUE(waitFor([] { return startWindow() != nullptr; }));
  awaitReady();
  return startWindow();
}

void StartWindowGui::awaitReady() {
  EXPECT_TRUE(waitFor([] {
    answerMessageBoxes();
    HWND window = startWindow();
    // Refresh stays disabled while a listing runs; boxes raised by the listing are answered on
    // every poll so that it can finish.
    return window != nullptr && IsWindowEnabled(GetDlgItem(window, IDC_START_REFRESH));
  }));
}

void StartWindowGui::drop(const std::filesystem::path& image) {
  HWND window = startWindow();
  ASSERT_NE(window, nullptr);
  // The window shows the Images tab once the image is loaded (or
  // refused); it starts from another tab.
  HWND tabs = GetDlgItem(window, IDC_START_TABS);
  // Selecting tab 0 first means a switch to tab 7 can only come from this drop, not from an
  // earlier one.
  SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
  postDrop(image);
  EXPECT_TRUE(waitFor([tabs] {
    answerMessageBoxes();
    return TabCtrl_GetCurSel(tabs) == 7;
  }));
  awaitReady();
}

void StartWindowGui::postDrop(const std::filesystem::path& image) {
  // Posted, not sent, so the test thread goes on while the window's thread loads the image.
  PostMessageW(startWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(test::toUtf16(image))), 0);
}

INT_PTR StartWindowGui::close() {
  // Blocks until runStartWindow returns, so the caller must first post the command that ends the
  // window.
  dialog_.join();
  return result_.load();
}

HWND StartWindowGui::list() { return GetDlgItem(startWindow(), IDC_START_LIST); }

std::wstring StartWindowGui::describe(HWND listView) {
  std::wstring text;
  for (int row = 0; row < test::gui::listViewRowCount(listView); ++row) {
    // The cells of a row are joined with " | ", and each row ends with its own line break.
    for (const std::wstring& cell : test::gui::listViewRowTexts(listView, row)) text += cell + L" | ";
    text += L"\n";
  }
  return text;
}

}  // namespace orvicel::win32
