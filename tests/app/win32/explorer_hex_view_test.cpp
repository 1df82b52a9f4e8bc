// The explorer's command 81 (and its Ctrl+H) over the FAT32 fixture: with
// the hex view in front of the other features its menu item is live, and
// it opens HEXVIEW on the focused row, titled with the row's name and
// showing that file's bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "app/explorer/win32/explorer.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/hex_view/win32/hex_view_control.h"
#include "app/startup/program_wiring.h"
#include "app/win32/explorer_hex_view.h"
#include "disk/mount.h"
#include "platform/utf.h"
#include "resources/dialogs/dialog_ids.h"
#include "resources/dialogs/explorer_ids.h"
#include "scan/exploration.h"
#include "tests/app/explorer/win32/explorer_test_driving.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"
#include "tests/app/win32/hex_view_suite.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// HexViewSuite registers the HexLV class and loads the fonts once per suite; the members
// initialise in the order they are declared, so wiring must come before hexView, which takes its
// carved saving, and hexView must come before the command table made from it.
class ExplorerHexViewTest : public test::HexViewSuite {
 protected:
  // The hex dialog closes first and the explorer and its workers next; pending messages are
  // pumped, and the shared test disk's source is closed last, once nothing is reading from it.
  void TearDown() override {
    hexView.closeWindow();
    test::closeExplorerAndStopWorkers(explorer);
    test::gui::pumpUntilIdle();
    test::testDisk().source.closeSource();
  }

  ProgramWiring wiring;
  Exploration exploration;
  OuterLoopState loop;
  ExplorerHexView hexView{wiring.saving().carved};
  ExplorerCommandTable commands = test::commandTableOf(hexView);
  ExplorerHandle explorer;
};

// The sector buffers are allocated and the FAT32 fixture is mounted into the shared test volume
// before the hex view is given that volume and the explorer opens on drive F.
TEST_F(ExplorerHexViewTest, CommandEightyOneShowsTheFocusedFile) {
  ASSERT_EQ(test::testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
  ASSERT_TRUE(
      mountVolume(test::testDisk().volume, {.where = {.imagePath = test::toUtf16(test::fixtureImage("fat32"))}}).mounted);
  hexView.explore(&test::testDisk().volume, nullptr);
  explorer = openExplorer(test::fixtureExplorerSetup(wiring, exploration, loop, commands, u'F'));
  ASSERT_TRUE(explorer);
  const HWND window = explorer->window();
  const HWND list = GetDlgItem(window, IDC_EXPLORER_LIST);
  // The comparison is for exact equality with MF_ENABLED (zero), so the item must carry no grey,
  // disabled or check bits.
  EXPECT_EQ(GetMenuState(explorer->menus().filePopup(), CMD_HEX_VIEW, MF_BYCOMMAND), static_cast<UINT>(MF_ENABLED));

  // The expected size comes from the fixture's truth rows, found by README.TXT's full path.
  const auto truth = test::truthRows("fat32");
  const auto readme = std::find_if(truth.begin(), truth.end(), [](const test::TruthRow& row) { return row.path == "/README.TXT"; });
  ASSERT_NE(readme, truth.end());
  int row = -1;
  // The lambda assigns row, so it holds README.TXT's index once the listing has ended; it waits at
  // most 30 seconds.
  ASSERT_TRUE(test::gui::pumpUntil(
      [&] { return !explorer->listingRunning() && (row = test::listRowOf(list, L"README.TXT")) >= 0; }, 30s));
  test::focusListRow(list, row);
  // As the accelerator sends it.
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(CMD_HEX_VIEW, 1), 0);
  test::gui::pumpUntilIdle();

  const HWND dialog = hexView.dialogWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  wchar_t title[256]{};
  GetWindowTextW(dialog, title, 256);
  EXPECT_STREQ(title, L"README.TXT - Orvicel [HEX VIEW]");
  const HWND view = GetDlgItem(dialog, IDC_HEX_VIEW_LIST);
  // The snapshot is read only after the view stops being busy loading.
  ASSERT_TRUE(test::gui::pumpUntil([&] { return !hexViewBusy(view); }, 30s));
  test::gui::pumpUntilIdle();
  const std::shared_ptr<const HexViewSnapshot> shown = hexViewSnapshot(view);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->size, readme->size);
  ASSERT_FALSE(shown->lines.empty());
  // The first 11 characters are four two-digit bytes separated by three spaces.
  EXPECT_EQ(shown->lines[0].data.substr(0, 11), u"66 61 74 33");  // "fat3"
  test::gui::saveTestScreenshot(dialog);

  // Closing after the explorer destroys the dialog; without a volume the
  // view is not offered.
  hexView.closeWindow();
  EXPECT_FALSE(IsWindow(dialog));
  // Exploring with no volume withdraws the hex view from the command table.
  hexView.explore(nullptr, nullptr);
  EXPECT_FALSE(commands.offers(ExplorerFeature::hexView));
}

}  // namespace
}  // namespace orvicel::win32
