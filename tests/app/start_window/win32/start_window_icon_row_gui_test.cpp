// The start window's icon row and keys: the icons' tips and clicks, the
// Recycle Bin tile's balloon when the bin holds freshly deleted files, and
// F1 and F5 wherever the focus is. What the window would hand the shell (the
// help and review pages, the Recycle Bin folder) is recorded instead.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/controls/win32/private_messages.h"
#include "app/layout/win32/tooltips.h"
#include "app/start_window/win32/recycle_bin_report.h"
#include "app/start_window/win32/start_window.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/start_window/win32/start_window_gui_fixture.h"
#include "tests/gui/harness/dib_canvas.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Takes what the window would have the shell open.
class ShellRecorder {
 public:
  std::function<void(HWND, std::u16string_view)> opener() {
    return [this](HWND, std::u16string_view target) {
      const std::lock_guard hold(lock_);
      opened_.emplace_back(target);
    };
  }
  std::vector<std::u16string> opened() const {
    const std::lock_guard hold(lock_);
    return opened_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::u16string> opened_;
};

// A Recycle Bin that holds files deleted a moment ago; it notes whether the
// thread it ran on had COM in the apartment-threaded model.
class FreshBin final : public RecycleBinCheck {
 public:
  RecycleBinState check() override {
    const HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    apartmentReady = again == S_FALSE;
    if (SUCCEEDED(again)) CoUninitialize();
    return RecycleBinState::holdsFreshFiles;
  }
  std::atomic<bool> apartmentReady{false};
};

void click(HWND control, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
  PostMessageW(control, down, 0, MAKELPARAM(4, 4));
  PostMessageW(control, up, 0, MAKELPARAM(4, 4));
}

// The start window's balloon (the only balloon tooltip it owns).
HWND recycleBalloon() {
  for (HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip != nullptr;
       tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
    if (GetWindow(tip, GW_OWNER) == startWindow() && (GetWindowLongW(tip, GWL_STYLE) & TTS_BALLOON) != 0) return tip;
  }
  return nullptr;
}

bool balloonShown() {
  HWND balloon = recycleBalloon();
  return balloon != nullptr && IsWindowVisible(balloon);
}

// The window and its balloon, which is a window of its own, as the screen
// shows them.
void saveWithBalloon(HWND window, HWND balloon, std::string_view name) {
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(300);
  RECT frame{};
  RECT tip{};
  RECT both{};
  GetWindowRect(window, &frame);
  GetWindowRect(balloon, &tip);
  UnionRect(&both, &frame, &tip);
  test::gui::DibCanvas canvas(both.right - both.left, both.bottom - both.top);
  HDC screen = GetDC(nullptr);
  BitBlt(canvas.dc(), 0, 0, both.right - both.left, both.bottom - both.top, screen, both.left, both.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  const std::filesystem::path folder = test::buildPath("screenshots");
  std::filesystem::create_directories(folder);
  HDC screenDc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screenDc, LOGPIXELSX);
  ReleaseDC(nullptr, screenDc);
  const std::string file = "StartWindowGui." + std::string(name) + "." + std::to_string(dpi) + "dpi.png";
  test::gui::writePngFile(folder / file, canvas.toRgbImage());
}

class StartWindowIconRow : public StartWindowGui {
 protected:
  StartWindowIconRow() {
    context_.tools.openWithShell = shell_.opener();
    context_.tools.webPages = {u"https://help.example/", u"https://review.example/"};
    test::useLanguage(u"English");
  }

  bool awaitOpened(std::size_t count) {
    return waitFor([this, count] { return shell_.opened().size() >= count; });
  }

  ShellRecorder shell_;
};

TEST_F(StartWindowIconRow, TheIconsShowTheirTipsAndGreyWhatTheProgramLacks) {
  open();
  struct Icon {
    int id;
    const wchar_t* tip;
    bool enabled;
  };
  // The program has no About box yet.
  const Icon icons[] = {{IDC_START_LANGUAGE, L"Language (English)", true},
                        {IDC_START_HELP, L"Help", true},
                        {IDC_START_ABOUT, L"About", false},
                        {IDC_START_REVIEW, L"Orvicel Facebook", true},
                        {IDC_START_RECYCLE_BIN, L"Windows Recycle Bin", true}};
  for (const Icon& icon : icons) {
    SCOPED_TRACE(icon.id);
    HWND control = bottomIcon(icon.id);
    ASSERT_NE(control, nullptr) << "the icon sits in the status bar";
    EXPECT_TRUE(IsWindowVisible(control));
    EXPECT_EQ(test::gui::windowText(control), icon.tip);
    EXPECT_EQ(tipOf(control), icon.tip);
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, icon.enabled);
  }

  click(bottomIcon(IDC_START_HELP));
  click(bottomIcon(IDC_START_REVIEW), WM_RBUTTONDOWN, WM_RBUTTONUP);
  click(bottomIcon(IDC_START_ABOUT));
  ASSERT_TRUE(awaitOpened(2));
  EXPECT_EQ(shell_.opened(), (std::vector<std::u16string>{u"https://help.example/", u"https://review.example/"}))
      << "a right click works as a left one";
}

// As the hover tracker tells an icon that the cursor came and went.
TEST_F(StartWindowIconRow, TheHotPictureShowsWhileTheCursorIsOnAnIcon) {
  open();
  HWND help = bottomIcon(IDC_START_HELP);
  const std::vector<std::uint8_t> normal = test::gui::captureWindow(help).pixels;
  SendMessageW(help, msgHoverEnter, 0, 0);
  const std::vector<std::uint8_t> hot = test::gui::captureWindow(help).pixels;
  SendMessageW(help, msgHoverLeave, 0, 0);
  const std::vector<std::uint8_t> left = test::gui::captureWindow(help).pixels;
  EXPECT_NE(hot, normal);
  EXPECT_EQ(left, normal);
}

TEST_F(StartWindowIconRow, AboutOpensWhenTheProgramHasIt) {
  std::atomic<int> shown{0};
  context_.tools.showAbout = [&shown](HWND) { ++shown; };
  open();
  EXPECT_TRUE(IsWindowEnabled(bottomIcon(IDC_START_ABOUT)));
  click(bottomIcon(IDC_START_ABOUT));
  EXPECT_TRUE(waitFor([&shown] { return shown.load() == 1; }));
}

// The check runs before the window exists, as at start-up; its result
// reaches the window once it opens.
TEST_F(StartWindowIconRow, FreshFilesInTheBinShowABalloonThatClosesByItself) {
  FreshBin bin;
  const RecycleBinCheckThread check(bin);
  const Clock::time_point opened = Clock::now();
  HWND window = open();
  ASSERT_TRUE(waitFor(balloonShown)) << "the balloon shows over the tile";
  const Clock::time_point shown = Clock::now();
  std::printf("balloon shown %.2f s after the window opened\n", secondsSince(opened));
  EXPECT_TRUE(bin.apartmentReady) << "the check ran with COM apartment-threaded";
  saveWithBalloon(window, recycleBalloon(), "RecycleBinBalloon");

  ASSERT_TRUE(waitFor([] { return !balloonShown(); }));
  const double lasted = secondsSince(shown);
  std::printf("balloon closed by itself after %.2f s\n", lasted);
  EXPECT_LT(lasted, 15.0);
  EXPECT_EQ(tipOf(bottomIcon(IDC_START_RECYCLE_BIN)), L"Windows Recycle Bin");
  EXPECT_TRUE(shell_.opened().empty());
}

TEST_F(StartWindowIconRow, TheBalloonFollowsTheWindowAndHidesWhileItIsMinimised) {
  HWND window = open();
  PostMessageW(window, msgRecycleBinState, 2, 0);
  ASSERT_TRUE(waitFor(balloonShown));
  const Clock::time_point shown = Clock::now();
  RECT before{};
  GetWindowRect(recycleBalloon(), &before);
  RECT frame{};
  GetWindowRect(window, &frame);
  SetWindowPos(window, nullptr, frame.left + 40, frame.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(waitFor([&before] {
    RECT after{};
    GetWindowRect(recycleBalloon(), &after);
    return after.left - before.left == 40 && after.top - before.top == 30;
  })) << "the balloon moved with the window";

  ShowWindow(window, SW_MINIMIZE);
  EXPECT_TRUE(waitFor([] { return !balloonShown(); }));
  const double minimisedAfter = secondsSince(shown);
  ShowWindow(window, SW_RESTORE);
  const bool back = waitFor(balloonShown);
  // On a slow machine the balloon's seven seconds may be up by now.
  if (minimisedAfter < 5.0) {
    EXPECT_TRUE(back) << "back with the window, until its time is up";
  }
}

struct Dismissal {
  const char* name;
  bool onTile;
};

class RecycleBalloonDismissal : public StartWindowIconRow, public testing::WithParamInterface<Dismissal> {};

TEST_P(RecycleBalloonDismissal, AClickSendsTheBalloonAway) {
  HWND window = open();
  PostMessageW(window, msgRecycleBinState, 2, 0);
  ASSERT_TRUE(waitFor(balloonShown));
  const Clock::time_point clicked = Clock::now();
  click(GetParam().onTile ? bottomIcon(IDC_START_RECYCLE_BIN) : recycleBalloon());
  ASSERT_TRUE(waitFor([] { return !balloonShown(); }));
  const double took = secondsSince(clicked);
  std::printf("balloon gone %.2f s after the click\n", took);
  EXPECT_LT(took, 6.0) << "sooner than the balloon's own seven seconds";
  // The tile hides the balloon before it opens the bin, and the window's
  // thread may not have got that far yet.
  if (GetParam().onTile) {
    EXPECT_TRUE(awaitOpened(1));
  }
  const std::vector<std::u16string> expected =
      GetParam().onTile ? std::vector<std::u16string>{u"shell:RecycleBinFolder"} : std::vector<std::u16string>{};
  EXPECT_EQ(shell_.opened(), expected) << "the tile opens the Recycle Bin, the balloon nothing";
}

const Dismissal dismissals[] = {{"OnTheTile", true}, {"OnTheBalloon", false}};

INSTANTIATE_TEST_SUITE_P(Clicks, RecycleBalloonDismissal, testing::ValuesIn(dismissals),
                         [](const testing::TestParamInfo<Dismissal>& row) { return std::string(row.param.name); });

// The keys go to the focused control (here the list), which has no use for
// them: the window's hook sees them first.
TEST_F(StartWindowIconRow, F1OpensTheOnlineHelp) {
  open();
  PostMessageW(list(), WM_KEYDOWN, VK_F1, 0);
  ASSERT_TRUE(awaitOpened(1));
  EXPECT_EQ(shell_.opened(), std::vector<std::u16string>{u"https://help.example/"});
}

TEST_F(StartWindowIconRow, F5ListsTheDrivesAgain) {
  open();
  // A row of the test's own: only a new listing removes it.
  std::wstring marker = L"marker";
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = 0;
  item.pszText = marker.data();
  ASSERT_EQ(SendMessageW(list(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  const Clock::time_point pressed = Clock::now();
  PostMessageW(list(), WM_KEYDOWN, VK_F5, 0);
  // The first row's text in one message: the listing may empty the list
  // between two.
  EXPECT_TRUE(waitFor([] {
    answerMessageBoxes();
    std::array<wchar_t, 16> text{};
    LVITEMW cell{};
    cell.pszText = text.data();
    cell.cchTextMax = static_cast<int>(text.size());
    SendMessageW(list(), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell));
    return std::wstring(text.data()) != L"marker";
  })) << "the list was filled again";
  awaitReady();
  std::printf("listed again %.2f s after F5\n", secondsSince(pressed));
}

}  // namespace
}  // namespace orvicel::win32
