// PARTITIONSCANDLG over the fault-injecting disk: its own read-error dialog
// shows the unreadable sectors with their count and, once they pile up,
// the warning; its Exit stops every read and leaves the window with what
// was found. A disk pulled during the search shows the wait for it, and
// once it is back the search goes on to its end.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/language/ui_string_table.h"
#include "app/partition_windows/win32/partition_search_dialog.h"
#include "app/read_errors/win32/read_error_dialog_ids.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "app/read_errors/win32/read_error_host.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/disk/fake_device.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/harness/message_box_closer.h"
#include "tests/gui/harness/when_shown.h"
#include "tests/support/test_disk.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;
using test::gui::WhenShown;

constexpr std::uint64_t diskSectors = 32768;  // 16 MiB

std::wstring wideUiText(const char16_t* text) { return std::wstring(reinterpret_cast<const wchar_t*>(text)); }

class PartitionSearchReadErrorsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  void SetUp() override {
    test::resetDiskState();
    disk = std::make_shared<test::FakeDisk>(diskSectors);
    opener = std::make_unique<test::FakeOpener>(disk);
    test::openFakeSource();
  }
  void TearDown() override {
    test::resetDiskState();
    opener.reset();
  }

  PartitionSearchRequest request() {
    PartitionSearchRequest made{.source = test::testDisk().source,
                                .setup = {},
                                .start = {},
                                .diskName = u"Test disk",
                                .image = std::nullopt,
                                .imagePaths = {},
                                .chooseSessionFile = nullptr,
                                .reached = {}};
    // Small reads, so that each unreadable stretch is met apart.
    made.setup.chunkBytes = 64 * 1024;
    return made;
  }

  static bool searchDone(HWND dialog) {
    return test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_SEARCH_STATUS)) == wideUiText(uiStrings.szHDDScanDone.data());
  }

  std::shared_ptr<test::FakeDisk> disk;
  std::unique_ptr<test::FakeOpener> opener;
  test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Start", SIZE{400, 200});
};

TEST_F(PartitionSearchReadErrorsTest, BadSectorsAreCountedWarnedOfAndExitStopsTheReading) {
  // Thirty bad sectors in the last 10 MiB, which the search reads first for
  // the NTFS boot sector copies; the read that reaches the last of them
  // waits there, so that the user's Exit comes while the search reads.
  for (std::uint64_t sector = 12500; disk->badSectors.size() < 30; sector += 600) disk->badSectors.insert(sector);
  constexpr std::uint64_t holdAt = 31000;
  disk->slowDown(holdAt, holdAt + 1, 0, holdAt);
  PartitionSearchRequest search = request();
  bool ownedByTheSearch = false;
  bool held = false;
  std::uint64_t counted = 0;
  std::wstring exitText;
  std::wstring log;
  bool nextAfterStop = false;
  std::future<test::gui::MessageBoxSeen> warning = test::gui::closeNextMessageBox();
  WhenShown script(IDC_PARTITION_SEARCH_LOG, [&](HWND dialog) {
    const HWND errors = readErrorDialog(ReadErrorWindow::partitionSearch);
    ASSERT_NE(errors, nullptr);
    ownedByTheSearch = GetWindow(errors, GW_OWNER) == dialog;
    held = test::gui::pumpUntil([&] { return disk->readHeld(); }, 120s);
    test::gui::pumpUntil([&] { return warning.wait_for(0s) == std::future_status::ready; }, 10s);
    test::gui::pumpUntilIdle();
    counted = std::stoull(L"0" + test::gui::windowText(GetDlgItem(errors, IDC_READ_ERROR_COUNT)));
    exitText = test::gui::windowText(GetDlgItem(errors, IDC_READ_ERROR_EXIT));
    test::gui::saveTestScreenshot(errors);
    SendMessageW(errors, WM_COMMAND, IDC_READ_ERROR_EXIT, 0);
    test::gui::pumpUntilIdle();
    disk->releaseHeldRead();
    // Nothing was found: Next comes back once the search has ended.
    nextAfterStop = test::gui::pumpUntil(
        [&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_PARTITION_SEARCH_NEXT)) != FALSE; }, 30s);
    test::gui::pumpUntilIdle();
    log = test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_SEARCH_LOG));
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(runPartitionSearchDialog(GetModuleHandleW(nullptr), owner.get(), search), PartitionSearchOutcome::closed);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  RecordProperty("search_with_bad_sectors_ms", static_cast<int>(took.count()));
  disk->releaseHeldRead();

  EXPECT_TRUE(ownedByTheSearch);
  EXPECT_TRUE(held) << "the search reached the held read";
  EXPECT_GE(counted, 30u) << "each bad sector counted";
  EXPECT_EQ(exitText, L"&Break");
  ASSERT_EQ(warning.wait_for(10s), std::future_status::ready) << "the warning when errors pile up";
  EXPECT_EQ(warning.get().text, wideUiText(uiStrings.szDamagedDiskDetectedOnScan.data()));
  EXPECT_NE(log.find(wideUiText(uiStrings.szSearchStoppedOnErrors.data())), std::wstring::npos) << std::string(log.begin(), log.end());
  EXPECT_TRUE(nextAfterStop) << "the search ended as by Next: its results stay offered";
  EXPECT_LT(search.reached.position, diskSectors) << "the reading stopped before the end";
  EXPECT_TRUE(test::testDisk().source.readErrorState().stopAll());
  EXPECT_EQ(readErrorDialog(ReadErrorWindow::partitionSearch), nullptr) << "gone with the window";
}

TEST_F(PartitionSearchReadErrorsTest, APulledDiskShowsTheWaitAndTheSearchGoesOnOnceItIsBack) {
  // Pulled when the search reaches half the disk, back after a hundred
  // attempts to open it again (about a second).
  disk->disconnectAtSector = static_cast<std::int64_t>(diskSectors / 2);
  disk->disconnectReopens = 100;
  PartitionSearchRequest search = request();
  bool waitShown = false;
  bool ended = false;
  bool waitHiddenAfter = false;
  WhenShown script(IDC_PARTITION_SEARCH_LOG, [&](HWND dialog) {
    waitShown = test::gui::pumpUntil(
        [] { return diskDisconnectDialog() != nullptr && IsWindowVisible(diskDisconnectDialog()) != FALSE; }, 60s);
    if (waitShown) test::gui::saveTestScreenshot(diskDisconnectDialog());
    ended = test::gui::pumpUntil([&] { return searchDone(dialog); }, 120s);
    waitHiddenAfter = diskDisconnectDialog() != nullptr && !IsWindowVisible(diskDisconnectDialog());
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(runPartitionSearchDialog(GetModuleHandleW(nullptr), owner.get(), search), PartitionSearchOutcome::closed);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  RecordProperty("search_with_pulled_disk_ms", static_cast<int>(took.count()));

  EXPECT_TRUE(waitShown) << "the wait for the pulled disk is on screen";
  EXPECT_TRUE(ended) << "the search went on to its end once the disk was back";
  EXPECT_TRUE(waitHiddenAfter);
  EXPECT_GE(disk->openAttempts.load(), 100);
}

}  // namespace
}  // namespace orvicel::win32
