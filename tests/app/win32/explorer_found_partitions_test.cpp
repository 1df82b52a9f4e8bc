// The explorer's command 70: it shows the found partitions with its menu
// item checked, and hides them again (the command a second time, or the
// list's Back) with the item unchecked. Its Repair, where offered, asks the
// loop for the repair and closes the explorer, which holds the disk open.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "app/win32/explorer_found_partitions.h"
#include "app/explorer/win32/explorer_session.h"
#include "resources/dialogs/dialog_ids.h"
#include "resources/dialogs/explorer_ids.h"
#include "tests/app/controls/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

class NoOtherFeatures final : public ExplorerFeatures {
 public:
  bool offers(ExplorerFeature) const override { return false; }
  void run(ExplorerFeature, HWND, const std::optional<ScanEntry>&) override {}
};

class ExplorerFoundPartitionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }
};

std::vector<VolumeRecord> oneFoundPartition() {
  std::vector<VolumeRecord> found(1);
  found[0].fileSystemName.set(u"NTFS");
  found[0].startSector.set(2048);
  found[0].sectorCount.set(4096);
  found[0].bytesPerSector.set(512);
  return found;
}

bool itemChecked(HWND explorer) {
  return (GetMenuState(GetMenu(explorer), CMD_PARTITIONS, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST_F(ExplorerFoundPartitionsTest, CommandSeventyShowsTheListCheckedAndHidesItUnchecked) {
  test::gui::UniqueWindow explorer = test::gui::createHostWindow(L"Explorer", SIZE{500, 300});
  HMENU menu = CreateMenu();
  AppendMenuW(menu, MF_STRING, CMD_PARTITIONS, L"&Partitions");
  SetMenu(explorer.get(), menu);
  std::vector<VolumeRecord> found = oneFoundPartition();
  OuterLoopState loop;
  NoOtherFeatures others;
  ExplorerFoundPartitions partitions(GetModuleHandleW(nullptr), others, [](const DriveSettings&) {});
  partitions.explore(&found, &loop);
  ASSERT_TRUE(partitions.offers(ExplorerFeature::partitionResults));
  const auto shown = [&] { return IsWindowVisible(partitions.listWindow()) != FALSE; };

  partitions.run(ExplorerFeature::partitionResults, explorer.get(), std::nullopt);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(itemChecked(explorer.get()));
  partitions.run(ExplorerFeature::partitionResults, explorer.get(), std::nullopt);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(itemChecked(explorer.get()));

  partitions.run(ExplorerFeature::partitionResults, explorer.get(), std::nullopt);
  ASSERT_TRUE(shown());
  SendMessageW(partitions.listWindow(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(itemChecked(explorer.get()));
  partitions.explore(nullptr, nullptr);
}

// Whether the explorer was asked to close (the message is taken off its queue).
bool closeAsked(HWND explorer) {
  MSG message;
  return PeekMessageW(&message, explorer, msgCloseExplorer, msgCloseExplorer, PM_REMOVE) != FALSE;
}

TEST_F(ExplorerFoundPartitionsTest, RepairAsksTheLoopAndClosesTheExplorerOnlyWhereOffered) {
  for (const bool offered : {true, false}) {
    SCOPED_TRACE(offered ? "offered" : "not offered");
    test::gui::UniqueWindow explorer = test::gui::createHostWindow(L"Explorer", SIZE{500, 300});
    std::vector<VolumeRecord> found = oneFoundPartition();
    OuterLoopState loop;
    NoOtherFeatures others;
    ExplorerFoundPartitions partitions(GetModuleHandleW(nullptr), others, [](const DriveSettings&) {});
    partitions.explore(&found, &loop);
    partitions.offerRepair(offered);
    partitions.show(explorer.get());
    const HWND list = partitions.listWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(IsWindowVisible(GetDlgItem(list, IDC_FOUND_PARTITIONS_REPAIR)) != FALSE, offered);

    LVITEMW select{};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(GetDlgItem(list, IDC_FOUND_PARTITIONS_LIST), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
    SendMessageW(list, WM_COMMAND, IDC_FOUND_PARTITIONS_REPAIR, 0);
    EXPECT_EQ(loop.repairRequested, offered);
    EXPECT_EQ(closeAsked(explorer.get()), offered);
    EXPECT_FALSE(loop.detectedPartition);
    partitions.explore(nullptr, nullptr);
  }
}

}  // namespace
}  // namespace orvicel::win32
