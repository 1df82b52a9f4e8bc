// The wait window in front of session saves and loads, on a FAT32 fixture
// mounted for real: a save held while the scan is slow to park shows the
// window with its title and status, and ends once the scan parks; refused
// saves and failed loads show their message and no window; a load replaces
// the exploration's lists.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "app/session_windows/win32/session_progress_window.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "filesystems/store/scan_entry_list.h"
#include "resources/dialogs/dialog_ids.h"
#include "scan/session/session_restore.h"
#include "scan/session/session_volume.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/app/session_windows/drive_e_machine.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// The explorer's side: fills in the position once the scan is parked.
class ExplorerSide final : public SessionSaveEvents {
 public:
  void suspending() override {}
  // Sets currentCluster to 2, which the loaded trailer must carry back.
  void scanParked(SessionTrailer& trailer) override { trailer.currentCluster.set(2); }
  void step(SessionStep) override {}
  // Counted so the tests can check the explorer heard exactly one end, or none for a refused save.
  void saveEnded(const SessionSaveEnd&) override { ++ended; }
  int ended = 0;
};

// Appends one zeroed entry's bytes, so a count of 1 marks lists that came through the save and
// load, or were left alone.
void appendEntry(Exploration& exploration) {
  const ScanEntry entry{};
  dynListAppendBytes(exploration.lists.entryList, &entry, sizeof entry);
}

std::uint64_t entryCount(Exploration& exploration) {
  // The entry list's lock is held while counting.
  const std::lock_guard entries(exploration.lists.entryListLock);
  return scanEntryCount(exploration.lists.entryList);
}

// The wait window of this thread, once it is visible.
HWND visibleWaitWindow() {
  // Enumerates the calling thread's windows for one that has the status control and is visible;
  // null if none.
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) {
        // TRUE keeps enumerating; FALSE stops at the first match.
        if (GetDlgItem(window, IDC_FREEING_STATUS) == nullptr || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

class SessionProgressWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::gui::initCommonControls(); }

  void SetUp() override {
    ASSERT_EQ(disk.source.allocSectorBuffers(), BufferAllocation::allocated);
    ASSERT_TRUE(mountVolume(disk.volume, {.where = {.imagePath = test::toUtf16(test::fixtureImage("fat32"))}}).mounted);
  }
  void TearDown() override { disk.source.closeSource(); }

  SessionSaveRequest requestFor(const std::filesystem::path& chosen) {
    SessionSaveRequest request;
    request.chosenPath = test::toUtf16(chosen);
    request.trailer = std::make_unique<SessionTrailer>();
    // The trailer describes the mounted FAT32 volume as read from an image file.
    fillSessionVolume(*request.trailer, disk.volume, SessionSource{.imagePath = u"fat32.img"});
    return request;
  }

  SessionSaveRefusal save(SessionSaveRequest request, Exploration& exploration, SessionSaveEnd& end) {
    // Runs the save behind the wait window owned by the host window; on refusal the refusal
    // message is shown instead.
    return saveSessionWithProgress(GetModuleHandleW(nullptr), owner.get(), saver, std::move(request), exploration,
                                   nullptr, machine, explorer, end);
  }

  SourceWithVolume disk;
  test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Explorer", SIZE{400, 200});
  test::DriveEOnly machine;
  ExplorerSide explorer;
  // Declared last, so it is destroyed before the other members.
  SessionSaver saver;
};

// What the window showed while the scan had not parked yet.
struct Shown {
  std::wstring title;
  std::wstring status;
};

// Set by whenWaitWindowShows and taken once by the timer callback; it is global because a timer
// procedure gets no user data.
std::function<void(HWND)> pendingWhileShown;

// Runs on the test thread from whatever message loop it is in, here the wait window's, every 10 ms
// until the window is visible.
void CALLBACK lookForWaitWindow(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND window = visibleWaitWindow();
  if (window == nullptr || !pendingWhileShown) return;
  // The timer is killed and the callback cleared before running, so a later tick cannot run it a
  // second time.
  KillTimer(nullptr, timer);
  const auto run = std::move(pendingWhileShown);
  pendingWhileShown = nullptr;
  run(window);
}

// Runs `whileShown` on this thread once the wait window is visible.
void whenWaitWindowShows(std::function<void(HWND)> whileShown) {
  pendingWhileShown = std::move(whileShown);
  // A timer with no window: its WM_TIMER goes through this thread's message loop, which is the
  // modal wait window's while the save waits.
  SetTimer(nullptr, 0, 10, lookForWaitWindow);
}

TEST_F(SessionProgressWindowTest, ASaveWaitsForTheScanToParkBehindTheWindow) {
  test::ScratchFolder folder("session-window-save");
  Exploration exploration;
  appendEntry(exploration);
  // A scan that parks only when the window has been looked at.
  exploration.control.scanStarted();
  Shown shown;
  whenWaitWindowShows([&](HWND window) {
    // Waits up to 2 s for the status text, since the window may be visible before its status is
    // set.
    test::gui::pumpUntil([&] { return test::gui::windowText(GetDlgItem(window, IDC_FREEING_STATUS)) != L""; }, 2s);
    shown = {test::gui::windowText(window), test::gui::windowText(GetDlgItem(window, IDC_FREEING_STATUS))};
    test::gui::saveTestScreenshot(window);
    // Ending the scan lets the held save park and finish, which closes the window.
    exploration.control.scanEnded();
  });
  SessionSaveEnd end;
  ASSERT_EQ(save(requestFor(folder / "night scan"), exploration, end), SessionSaveRefusal::none);
  // The title carries the file name with the added extension.
  EXPECT_EQ(shown.title, L"Saving night scan.ovs");
  EXPECT_EQ(shown.status, L"Current action: Suspending scan...");
  EXPECT_EQ(end.result, SessionSaveResult::saved);
  EXPECT_EQ(end.path, test::toUtf16(folder / "night scan.ovs"));
  EXPECT_EQ(explorer.ended, 1);
  EXPECT_FALSE(saver.saving());

  Exploration loaded;
  const SessionRestore restore =
      loadSessionWithProgress(GetModuleHandleW(nullptr), owner.get(), end.path, disk.volume, loaded);
  ASSERT_EQ(restore.result, SessionRestoreResult::restored);
  EXPECT_EQ(entryCount(loaded), 1u);
  EXPECT_EQ(restore.trailer->currentCluster.get(), 2u) << "the explorer's position was saved";
}

TEST_F(SessionProgressWindowTest, ASaveOntoTheRecoveredDriveIsRefusedWithItsMessage) {
  Exploration exploration;
  SessionSaveRequest request = requestFor("E:\\results\\scan");
  request.source.letter = u'E';
  auto box = test::gui::closeNextMessageBox();
  SessionSaveEnd end;
  EXPECT_EQ(save(std::move(request), exploration, end), SessionSaveRefusal::outputOnSource);
  const test::gui::MessageBoxSeen seen = box.get();
  EXPECT_EQ(seen.caption, L"Orvicel - overwrite protection");
  EXPECT_EQ(seen.text, L"You're  trying to write file on opened disk - action halted!");
  EXPECT_EQ(explorer.ended, 0);
}

TEST_F(SessionProgressWindowTest, ALoadOfNoSessionLeavesTheListsAndSaysSo) {
  test::ScratchFolder folder("session-window-load");
  const auto path = folder / "not a session.ovs";
  // The file is longer than a trailer but holds no valid one, so the load rejects it as not a
  // session.
  std::ofstream(path, std::ios::binary) << std::string(sessionTrailerBytes + 10, 'x');
  Exploration exploration;
  appendEntry(exploration);
  auto box = test::gui::closeNextMessageBox();
  const SessionRestore restore =
      loadSessionWithProgress(GetModuleHandleW(nullptr), owner.get(), test::toUtf16(path), disk.volume, exploration);
  EXPECT_EQ(restore.result, SessionRestoreResult::notASession);
  EXPECT_EQ(box.get().text, L"This session file is invalid or not compatible, choose another!");
  // The failed load leaves the one existing entry in place.
  EXPECT_EQ(entryCount(exploration), 1u);
}

}  // namespace
}  // namespace orvicel::win32
