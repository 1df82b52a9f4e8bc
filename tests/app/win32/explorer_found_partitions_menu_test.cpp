// The explorer's command 70 in the explorer's own menu: opened over the
// FAT32 fixture without found partitions, its item is greyed; once a scan
// meets a partition the list shows, and the item is live and checked, so
// that the list hidden by Back can be shown again.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "app/explorer/win32/explorer.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/startup/program_wiring.h"
#include "app/win32/explorer_found_partitions.h"
#include "disk/mount.h"
#include "resources/dialogs/explorer_ids.h"
#include "scan/exploration.h"
#include "tests/app/explorer/win32/explorer_test_driving.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

class ExplorerFoundPartitionsMenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }
  void TearDown() override {
    partitions.closeList();
    test::closeExplorerAndStopWorkers(explorer);
    test::gui::pumpUntilIdle();
    test::testDisk().source.closeSource();
  }

  ProgramWiring wiring;
  Exploration exploration;
  OuterLoopState loop;
  ExplorerFoundPartitions partitions{GetModuleHandleW(nullptr), [](const DriveSettings&) {}};
  ExplorerCommandTable commands = test::commandTableOf(partitions);
  std::vector<VolumeRecord> found;
  ExplorerHandle explorer;
};

UINT itemState(HWND explorer) { return GetMenuState(GetMenu(explorer), CMD_PARTITIONS, MF_BYCOMMAND); }

TEST_F(ExplorerFoundPartitionsMenuTest, APartitionMetByTheScanMakesTheItemLiveAndChecked) {
  ASSERT_EQ(test::testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
  ASSERT_TRUE(
      mountVolume(test::testDisk().volume, {.where = {.imagePath = test::toUtf16(test::fixtureImage("fat32"))}}).mounted);
  partitions.explore(&found, &loop);
  explorer = openExplorer(test::fixtureExplorerSetup(wiring, exploration, loop, commands, u'F'));
  ASSERT_TRUE(explorer);
  const HWND window = explorer->window();
  EXPECT_NE(itemState(window) & MF_GRAYED, 0u) << "no partition found yet";

  // As the program does when the scan reports one.
  VolumeRecord met{};
  met.fileSystemName.set(u"NTFS");
  met.startSector.set(4096);
  met.sectorCount.set(8192);
  met.bytesPerSector.set(512);
  found.push_back(met);
  partitions.show(window);
  EXPECT_EQ(itemState(window) & (MF_GRAYED | MF_DISABLED), 0u);
  EXPECT_NE(itemState(window) & MF_CHECKED, 0u);

  // Back hides the list; the live item shows it again through the explorer.
  SendMessageW(partitions.listWindow(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(partitions.listWindow()));
  EXPECT_EQ(itemState(window) & MF_CHECKED, 0u);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(CMD_PARTITIONS, 0), 0);
  test::gui::pumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(partitions.listWindow()));
  EXPECT_NE(itemState(window) & MF_CHECKED, 0u);
}

}  // namespace
}  // namespace orvicel::win32
