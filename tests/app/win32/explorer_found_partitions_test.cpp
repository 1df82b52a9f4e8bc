// The explorer's command 70: it shows the found partitions with its menu
// item checked, and hides them again (the command a second time, or the
// list's Back) with the item unchecked. Its Repair, where offered, asks the
// loop for the repair and closes the explorer, which holds the disk open.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "app/common/win32/pending_messages.h"
#include "app/explorer/win32/explorer.h"
#include "app/win32/explorer_found_partitions.h"
#include "resources/dialogs/dialog_ids.h"
#include "resources/dialogs/explorer_ids.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"
#include "tests/app/language/win32/test_language_folder.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

// The fixture only loads the reading windows' fonts and texts once per suite and frees them after
// the last test; each test builds its own host window, loop and partitions, so nothing carries
// over between tests.
class ExplorerFoundPartitionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }
};

// One NTFS partition starting at sector 2048 and spanning 4096 sectors of 512 bytes, which is 4096
// × 512 = 2,097,152 bytes, or 2 MiB.
std::vector<VolumeRecord> oneFoundPartition() {
  std::vector<VolumeRecord> found(1);
  found[0].fileSystemName.set(u"NTFS");
  found[0].startSector.set(2048);
  found[0].sectorCount.set(4096);
  found[0].bytesPerSector.set(512);
  return found;
}

// Reads the CMD_PARTITIONS item by command from the window's menu bar, so the window must carry a
// menu holding that item, as the first test builds by hand.
bool itemChecked(HWND explorer) {
  return (GetMenuState(GetMenu(explorer), CMD_PARTITIONS, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The host window has no menu of its own, so the test adds one with the CMD_PARTITIONS item for
// the command to check and uncheck; the command table must offer partitionResults once explore has
// given the partitions their list.
TEST_F(ExplorerFoundPartitionsTest, CommandSeventyShowsTheListCheckedAndHidesItUnchecked) {
  test::gui::UniqueWindow explorer = test::gui::createHostWindow(L"Explorer", SIZE{500, 300});
  HMENU menu = CreateMenu();
  AppendMenuW(menu, MF_STRING, CMD_PARTITIONS, L"&Partitions");
  SetMenu(explorer.get(), menu);
  std::vector<VolumeRecord> found = oneFoundPartition();
  OuterLoopState loop;
  ExplorerFoundPartitions partitions(GetModuleHandleW(nullptr), [](const DriveSettings&) {});
  // The partitions keep found and loop by pointer; both are declared before the partitions, so
  // they are destroyed after them and stay valid for as long as the partitions can reach them.
  partitions.explore(&found, &loop);
  const ExplorerCommandTable commands = test::commandTableOf(partitions);
  ASSERT_TRUE(commands.offers(ExplorerFeature::partitionResults));
  const auto shown = [&] { return IsWindowVisible(partitions.listWindow()) != FALSE; };

  // The command toggles the list: the first run shows it and checks the item, and the second run,
  // on a list that is showing, hides it and clears the check.
  commands.run(ExplorerFeature::partitionResults, explorer.get(), std::nullopt);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(itemChecked(explorer.get()));
  commands.run(ExplorerFeature::partitionResults, explorer.get(), std::nullopt);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(itemChecked(explorer.get()));

  // The list is shown again so that Back (IDCANCEL, sent to the list) can be checked: it hides the
  // list and clears the check just as the command does.
  commands.run(ExplorerFeature::partitionResults, explorer.get(), std::nullopt);
  ASSERT_TRUE(shown());
  SendMessageW(partitions.listWindow(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(itemChecked(explorer.get()));
  // The list is closed while the host window still exists.
  partitions.closeList();
}

// Asks the list view for a column's header text through a 256-character buffer, then cuts the
// string at its first null, so a shorter text comes back without trailing nulls.
std::wstring columnText(HWND list, int column) {
  std::wstring text(256, L'\0');
  LVCOLUMNW asked{};
  asked.mask = LVCF_TEXT;
  asked.pszText = text.data();
  asked.cchTextMax = static_cast<int>(text.size());
  SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&asked));
  text.resize(wcslen(text.c_str()));
  return text;
}

// A language picked in the explorer reaches the list beside it: its
// columns, with the picked row still picked.
TEST_F(ExplorerFoundPartitionsTest, ALanguagePickedWhileTheListIsUpReachesIt) {
  // The folder holds English and a Czech file that sets only the column caption, so the test can
  // tell which language reached the list.
  const test::TestLanguageFolder languages;
  languages.addEnglish();
  IniDocument czech;
  czech.setValue(u"WINDOW_SUBPART", u"szFoundPartitionColumn", u"Odd\u00EDl");
  languages.addLanguage(u"Czech", czech);
  test::gui::UniqueWindow explorer = test::gui::createHostWindow(L"Explorer", SIZE{500, 300});
  std::vector<VolumeRecord> found = oneFoundPartition();
  OuterLoopState loop;
  ExplorerFoundPartitions partitions(GetModuleHandleW(nullptr), [](const DriveSettings&) {});
  partitions.explore(&found, &loop);
  partitions.show(explorer.get());
  const HWND dialog = partitions.listWindow();
  ASSERT_NE(dialog, nullptr);
  const HWND list = GetDlgItem(dialog, IDC_FOUND_PARTITIONS_LIST);
  // Row 0 is selected and focused before the switch, so the test can check that the selection
  // survives it.
  ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  const std::wstring englishColumn = columnText(list, 0);
  ASSERT_EQ(englishColumn, L"Partition");

  // After the switch the caption follows the picked language, while the single row, its selection
  // and the enabled OK all stay as they were.
  test::useLanguage(u"Czech");
  EXPECT_EQ(columnText(list, 0), L"Odd\u00EDl");
  EXPECT_EQ(ListView_GetItemCount(list), 1);
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));

  // Switching back restores exactly the caption that was read before the first switch.
  test::useLanguage(u"English");
  EXPECT_EQ(columnText(list, 0), englishColumn);
  partitions.closeList();
}

// Whether the explorer was asked to close (the message is taken off its queue).
bool closeAsked(HWND explorer) {
  // The filter covers only msgCloseExplorer on the explorer, and next takes the message off the
  // queue, so a second call in the same round would no longer see it.
  MSG message;
  return PendingMessages(explorer, msgCloseExplorer, msgCloseExplorer).next(message);
}

// The same body runs once with Repair offered and once without; SCOPED_TRACE names the round in
// any failure, and each round makes a fresh window, loop and partitions.
TEST_F(ExplorerFoundPartitionsTest, RepairAsksTheLoopAndClosesTheExplorerOnlyWhereOffered) {
  for (const bool offered : {true, false}) {
    SCOPED_TRACE(offered ? "offered" : "not offered");
    test::gui::UniqueWindow explorer = test::gui::createHostWindow(L"Explorer", SIZE{500, 300});
    std::vector<VolumeRecord> found = oneFoundPartition();
    OuterLoopState loop;
      ExplorerFoundPartitions partitions(GetModuleHandleW(nullptr), [](const DriveSettings&) {});
    partitions.explore(&found, &loop);
    // The offer is set before show, and the Repair button's visibility follows it.
    partitions.offerRepair(offered);
    partitions.show(explorer.get());
    const HWND list = partitions.listWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(IsWindowVisible(GetDlgItem(list, IDC_FOUND_PARTITIONS_REPAIR)) != FALSE, offered);

    // The LVM_SETITEMSTATE message below passes 0 as wParam, which is the item index, so row 0 is
    // selected and focused before Repair; the offer alone then decides the outcome.
    LVITEMW select{};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(GetDlgItem(list, IDC_FOUND_PARTITIONS_LIST), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
    // When Repair is offered, the loop gets repairRequested and the explorer gets a close message;
    // when it is not offered, neither happens, and detectedPartition stays false either way.
    SendMessageW(list, WM_COMMAND, IDC_FOUND_PARTITIONS_REPAIR, 0);
    EXPECT_EQ(loop.repairRequested, offered);
    EXPECT_EQ(closeAsked(explorer.get()), offered);
    EXPECT_FALSE(loop.detectedPartition);
    partitions.closeList();
  }
}

}  // namespace
}  // namespace orvicel::win32
