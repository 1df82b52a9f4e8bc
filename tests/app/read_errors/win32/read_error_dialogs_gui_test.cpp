// The read-error and device-wait dialogs driven by the sector reader over a
// fake disk: a bad sector, a device that goes away, and the user's answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <future>
#include <set>
#include <vector>

#include "app/icons/win32/named_icons.h"
#include "app/language/ui_string_table.h"
#include "app/read_errors/win32/read_error_dialog_ids.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "app/read_errors/win32/read_error_host.h"
#include "disk/disk_source.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/disk/fake_device.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/harness/screenshot.h"
#include "tests/gui/harness/test_screenshot.h"
#include "tests/support/test_disk.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// TestHost only records what the read-error code asks of its host. Each action bumps a counter
// that the tests compare afterwards, and the two queries return flags the test can set. The fields
// are atomics because readInBackground reads on a std::async thread while the test thread pumps
// the dialogs.
class TestHost final : public ReadErrorHost {
 public:
  // running stays true, so Exit in the explorer's dialog takes the path where the scan is running
  // and gets paused.
  std::atomic<bool> running{true};
  std::atomic<bool> pausing{false};
  std::atomic<int> pauses{0};
  std::atomic<int> searchStops{0};
  std::atomic<int> aborts{0};
  bool scanRunning() override { return running; }
  bool scanPauseRequested() override { return pausing; }
  void pauseScan() override { ++pauses; }
  void stopPartitionSearch() override { ++searchStops; }
  void abortAll() override { ++aborts; }
  // The read-error dialog's device field must show this text verbatim.
  std::u16string driveLine() override { return u"HDD1: Test disk - 8.00 MB"; }
  // The device-wait dialog's group caption must show this text verbatim.
  std::u16string driveName() override { return u"HDD1: Test disk"; }
};

std::wstring itemText(HWND dialog, int id) { return test::gui::windowText(GetDlgItem(dialog, id)); }

class ReadErrorDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindows(); }
  static void TearDownTestSuite() { test::tearDownReadingWindows(); }

  // The shared read-error state outlives each test, so its skip and stop flags are cleared and it
  // is reset before the fake source opens. Without this, one test's Yes to skipping or its Exit
  // would change how the next test's reads end.
  void SetUp() override {
    setReadErrorHost(&host);
    test::testDisk().source.readErrorState().setSkipReadErrors(false);
    test::testDisk().source.readErrorState().setStopAll(false);
    test::testDisk().source.readErrorState().resetForMount();
    test::openFakeSource();
  }
  // The source is closed first, and every window kind is marked hidden so that no test starts with
  // a dialog already counted as on screen. The host pointer is cleared before the fixture's
  // TestHost member is destroyed.
  void TearDown() override {
    test::testDisk().source.closeSource();
    for (auto window : {ReadErrorWindow::startWindow, ReadErrorWindow::explorer, ReadErrorWindow::partitionSearch}) {
      setReadErrorWindowVisible(window, false);
    }
    setReadErrorHost(nullptr);
  }

  // Reads on another thread, as the scans do.
  std::future<ReadOutcome> readInBackground(std::uint64_t lba, std::uint32_t count) {
    // The lambda captures this and writes into buffer. A future from std::async waits for the read
    // in its destructor, so a test that fails early still lets the read end before the fixture
    // goes away.
    return std::async(std::launch::async, [this, lba, count] {
      return test::testDisk().source.readSectors(lba, buffer, count);
    });
  }

  TestHost host;
  std::shared_ptr<test::FakeDisk> disk = std::make_shared<test::FakeDisk>(16384);
  test::FakeOpener opener{disk};
  // This holds 64 blocks of 512 bytes, more than the largest read here, which is 16 sectors.
  std::vector<std::byte> bufferBytes = std::vector<std::byte>(64 * 512);
  std::span<std::byte> buffer{bufferBytes};
  test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Explorer", SIZE{400, 200});
};

TEST_F(ReadErrorDialogsTest, ABadSectorShowsTheExplorersDialogWithABlinkingWarning) {
  // The dialog starts hidden. It shows only after the explorer is marked as the visible reading
  // window, and that is done before the read so the error is reported to this dialog.
  test::gui::UniqueWindow dialog(createReadErrorDialog(GetModuleHandleW(nullptr), owner.get(), ReadErrorWindow::explorer));
  ASSERT_NE(dialog.get(), nullptr);
  EXPECT_FALSE(IsWindowVisible(dialog.get()));
  setReadErrorWindowVisible(ReadErrorWindow::explorer, true);
  // The read covers sectors 16 to 31 (start 16, count 16), so exactly one bad sector lies in it.
  // The dialog must report sector 21 and a count of 1.
  disk->badSectors = {21};

  auto read = readInBackground(16, 16);
  // The dialog is shown through messages on this thread, so the test pumps them until it appears.
  // The read then ends as unreadable while the dialog is still up, without waiting for any answer
  // in it.
  ASSERT_TRUE(test::gui::pumpUntil([&] { return IsWindowVisible(dialog.get()) != FALSE; }, 5s));
  EXPECT_EQ(read.get(), ReadOutcome::unreadable);
  // Pending messages are handled first so the dialog's fields hold their texts before they are
  // read.
  test::gui::pumpUntilIdle();
  EXPECT_EQ(itemText(dialog.get(), IDC_READ_ERROR_SECTOR), L"21");
  EXPECT_EQ(itemText(dialog.get(), IDC_READ_ERROR_COUNT), L"1");
  EXPECT_EQ(itemText(dialog.get(), IDC_READ_ERROR_DEVICE), L"HDD1: Test disk - 8.00 MB");
  // Only presence is checked, because the code's text depends on the failure the fake reports.
  EXPECT_FALSE(itemText(dialog.get(), IDC_READ_ERROR_CODE).empty());
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.get(), IDC_READ_ERROR_EXIT)));

  // The set keeps each icon handle once, so its size counts distinct icons however often the blink
  // flips. The result of pumpUntil is not asserted here; the two count checks below decide.
  std::set<LRESULT> shownIcons;
  test::gui::pumpUntil(
      [&] {
        shownIcons.insert(SendDlgItemMessageW(dialog.get(), IDC_READ_ERROR_ICON, STM_GETICON, 0, 0));
        return shownIcons.size() >= 3;  // none yet, then both warning icons
      },
      2s);
  EXPECT_TRUE(shownIcons.count(reinterpret_cast<LRESULT>(uiIcon(MAKEINTRESOURCEW(5), 48))));
  EXPECT_TRUE(shownIcons.count(reinterpret_cast<LRESULT>(uiIcon(MAKEINTRESOURCEW(998), 48))));
  test::gui::saveTestScreenshot(dialog.get());

  // Exit while the scan runs pauses it and hides the dialog.
  SendMessageW(dialog.get(), WM_COMMAND, IDC_READ_ERROR_EXIT, 0);
  EXPECT_EQ(host.pauses, 1);
  EXPECT_FALSE(IsWindowVisible(dialog.get()));
}

// With Skip checked, Next asks a Warning box. No clears the skip flag and unchecks the box; Yes
// sets the flag and keeps the box checked. No runs first and the box is re-checked on each pass,
// so Yes starts from the unchecked state.
TEST_F(ReadErrorDialogsTest, SkippingReadErrorsNeedsTheUsersYes) {
  test::gui::UniqueWindow dialog(createReadErrorDialog(GetModuleHandleW(nullptr), owner.get(), ReadErrorWindow::startWindow));
  for (int answer : {IDNO, IDYES}) {
    CheckDlgButton(dialog.get(), IDC_READ_ERROR_SKIP, BST_CHECKED);
    // The answerer starts before SendMessage, because the box is modal and SendMessage returns
    // only after another thread has answered it.
    auto answered = test::answerMessageBox(uiStrings.szWarning.data(), answer);
    SendMessageW(dialog.get(), WM_COMMAND, IDC_READ_ERROR_NEXT, 0);
    EXPECT_TRUE(answered.get());
    EXPECT_EQ(test::testDisk().source.readErrorState().skipReadErrors(), answer == IDYES);
    EXPECT_EQ(IsDlgButtonChecked(dialog.get(), IDC_READ_ERROR_SKIP), answer == IDYES ? BST_CHECKED : BST_UNCHECKED);
  }
}

// In the start window Exit sets stopAll instead of pausing. After that, even sector 0 of the
// healthy fake disk reads as unreadable, and no pause is requested.
TEST_F(ReadErrorDialogsTest, ExitInTheStartWindowStopsAllReading) {
  test::gui::UniqueWindow dialog(createReadErrorDialog(GetModuleHandleW(nullptr), owner.get(), ReadErrorWindow::startWindow));
  setReadErrorWindowVisible(ReadErrorWindow::startWindow, true);
  SendMessageW(dialog.get(), WM_COMMAND, IDC_READ_ERROR_EXIT, 0);
  EXPECT_TRUE(test::testDisk().source.readErrorState().stopAll());
  EXPECT_EQ(test::testDisk().source.readSectors(0, buffer, 1), ReadOutcome::unreadable);
  EXPECT_EQ(host.pauses, 0);
}

TEST_F(ReadErrorDialogsTest, AVanishedDeviceShowsTheWaitUntilTheUserGivesUp) {
  test::gui::UniqueWindow dialog(createDiskDisconnectDialog(GetModuleHandleW(nullptr), owner.get()));
  // Creating the dialog makes it the one that diskDisconnectDialog() reports.
  ASSERT_EQ(diskDisconnectDialog(), dialog.get());
  disk->disconnect(-1);  // never back

  auto read = readInBackground(100, 8);
  ASSERT_TRUE(test::gui::pumpUntil([&] { return IsWindowVisible(dialog.get()) != FALSE; }, 5s));
  test::gui::pumpUntilIdle();
  EXPECT_EQ(itemText(dialog.get(), IDC_DEVICE_WAIT_GROUP), L"HDD1: Test disk");
  test::gui::saveTestScreenshot(dialog.get());
  // A zero-length wait times out, so the read is still blocked waiting for the device.
  EXPECT_EQ(read.wait_for(0s), std::future_status::timeout);

  // No: the wait goes on. Yes: it ends with "given up".
  auto refused = test::answerMessageBox(uiStrings.szWaitingForDevice.data(), IDNO);
  // Cancel asks the waiting-for-device question. After No, the read is still pending 50 ms later.
  SendMessageW(dialog.get(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(refused.get());
  EXPECT_EQ(read.wait_for(50ms), std::future_status::timeout);
  auto accepted = test::answerMessageBox(uiStrings.szWaitingForDevice.data(), IDYES);
  // After Yes the read ends as deviceGone, abortAll is called exactly once, and the dialog hides.
  SendMessageW(dialog.get(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(accepted.get());
  EXPECT_EQ(read.get(), ReadOutcome::deviceGone);
  EXPECT_EQ(host.aborts, 1);
  // Hiding may come through queued messages, hence the pump until the dialog is invisible.
  EXPECT_TRUE(test::gui::pumpUntil([&] { return IsWindowVisible(dialog.get()) == FALSE; }, 5s));
}

// A read on the thread that owns the dialog still lets the user answer.
TEST_F(ReadErrorDialogsTest, AWaitOnTheDialogsOwnThreadStaysCancellable) {
  // Here the read runs on the thread that owns the dialog. The Cancel is posted beforehand, so it
  // waits in the queue and is handled only if the blocked read pumps messages. The box it raises
  // is answered Yes from another thread, which ends the read as deviceGone.
  test::gui::UniqueWindow dialog(createDiskDisconnectDialog(GetModuleHandleW(nullptr), owner.get()));
  disk->disconnect(-1);
  PostMessageW(dialog.get(), WM_COMMAND, IDCANCEL, 0);
  auto accepted = test::answerMessageBox(uiStrings.szWaitingForDevice.data(), IDYES);
  EXPECT_EQ(test::testDisk().source.readSectors(100, buffer, 8), ReadOutcome::deviceGone);
  EXPECT_TRUE(accepted.get());
}

}  // namespace
}  // namespace orvicel::win32
