// What the start window tells the user without being asked: the buttons'
// tips, and the drives listed again (keeping the images loaded) when a disk
// comes or goes, at once while the user looks at the window and on its next
// activation when another window is in front.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <dbt.h>

#include <chrono>
#include <thread>

#include "app/language/ui_string_table.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/start_window/win32/start_window_gui_fixture.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// The images tab shows the image's four rows; they are taken away from the
// list (not from the tables) so that only a new listing brings them back.
constexpr int imageRows = 4;

void emptyTheList() {
  ListView_DeleteAllItems(StartWindowGui::list());
  ASSERT_EQ(test::gui::listViewRowCount(StartWindowGui::list()), 0);
}

bool listedAgain() {
  return waitFor([] { return test::gui::listViewRowCount(StartWindowGui::list()) == imageRows; });
}

// As the system sends it: arrival and removal carry a structure, so they
// cannot be posted.
void deviceChanged(WPARAM event) { SendMessageW(startWindow(), WM_DEVICECHANGE, event, 0); }

void bringToFront(HWND window) {
  SetForegroundWindow(window);
  ASSERT_TRUE(waitFor([window] { return GetForegroundWindow() == window; }));
}

class StartWindowDevices : public StartWindowGui {
 protected:
  void SetUp() override {
    test::useLanguage(u"English");
    ASSERT_NE(open(), nullptr);
    drop(test::fixtureImage("mbr-disk"));
    ASSERT_EQ(test::gui::listViewRowCount(list()), imageRows);
  }
};

TEST_F(StartWindowDevices, ADiskPluggedInListsTheDrivesAgainAndKeepsTheImages) {
  bringToFront(startWindow());
  emptyTheList();
  deviceChanged(DBT_DEVICEARRIVAL);
  EXPECT_TRUE(listedAgain()) << describe(list());
  awaitReady();
  EXPECT_EQ(tables_.imagePaths.size(), 1u) << "the image stays loaded";

  emptyTheList();
  deviceChanged(DBT_DEVICEREMOVECOMPLETE);
  EXPECT_TRUE(listedAgain()) << "a disk pulled out too";
  awaitReady();

  emptyTheList();
  deviceChanged(DBT_DEVNODES_CHANGED);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(test::gui::listViewRowCount(list()), 0) << "other device events change nothing";
}

TEST_F(StartWindowDevices, AWindowInTheBackgroundRefreshesWhenItIsActiveAgain) {
  test::gui::UniqueWindow other = test::gui::createHostWindow(L"Another program", {200, 100});
  bringToFront(other.get());
  emptyTheList();
  deviceChanged(DBT_DEVICEARRIVAL);
  deviceChanged(DBT_DEVICEARRIVAL);
  test::gui::pumpMessages(500ms);
  EXPECT_EQ(test::gui::listViewRowCount(list()), 0) << "nothing is listed while the user is elsewhere";

  bringToFront(startWindow());
  EXPECT_TRUE(listedAgain()) << describe(list());
  awaitReady();
  EXPECT_EQ(tables_.imagePaths.size(), 1u);
}

struct ButtonTips {
  const char16_t* language;
  const wchar_t* continueTip;
  const wchar_t* toolsTip;
};

class StartWindowButtonTips : public StartWindowGui, public testing::WithParamInterface<ButtonTips> {};

TEST_P(StartWindowButtonTips, EveryButtonSaysWhatItDoes) {
  test::useLanguage(GetParam().language);
  HWND window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(tipOf(GetDlgItem(window, IDOK)), GetParam().continueTip);
  EXPECT_EQ(tipOf(GetDlgItem(window, IDC_START_TOOLS)), GetParam().toolsTip);
  for (const int button : {IDCANCEL, IDC_START_REFRESH, IDC_START_OPEN}) {
    EXPECT_FALSE(tipOf(GetDlgItem(window, button)).empty()) << button;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, StartWindowButtonTips,
                         testing::Values(ButtonTips{u"English", L"Continue.", L"Tools and settings."},
                                         ButtonTips{u"Pseudo", L"[!! Continue. !!]", L"[!! Tools and settings. !!]"}));

}  // namespace
}  // namespace orvicel::win32
