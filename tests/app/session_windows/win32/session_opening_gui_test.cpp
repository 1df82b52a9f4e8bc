// A scan session of a volume on a physical disk is opened again on the
// disk that is that disk now: by its name and size when its number changed,
// through the user's pick when two disks are identical, and refused with
// the disk's name when it is not connected.
#include "app/session_windows/win32/session_opening.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <future>

#include "app/controls/win32/theme_button.h"
#include "app/session_windows/session_saving.h"
#include "disk/mount.h"
#include "resources/dialogs/dialog_ids.h"
#include "disk/source_with_volume.h"
#include "scan/session/session_volume.h"
#include "tests/app/session_windows/drive_e_machine.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// With 512-byte sectors this gives sizeBytes 1,953,525,168 × 512 = 1,000,204,886,016.
constexpr std::uint64_t diskSectors = 1'953'525'168;

// Every call returns the same name and size, so tables built from it hold disks that match the
// saved one by name and size.
PhysicalDiskRecord wdDisk() {
  PhysicalDiskRecord disk{};
  disk.name.set(u"WDC WD10EZEX");
  disk.bytesPerSector.set(512);
  disk.sectorCount.set(diskSectors);
  disk.sizeBytes.set(diskSectors * 512);
  return disk;
}

// Keeps only the save's result. It is atomic because saveEnded runs on the saver's worker. It
// starts as writeFailed, so a save that never reports fails SetUp's check.
class SavedOnly final : public SessionSaveEvents {
 public:
  void suspending() override {}
  void scanParked(SessionTrailer&) override {}
  void step(SessionStep) override {}
  void saveEnded(const SessionSaveEnd& end) override { result = end.result; }
  std::atomic<SessionSaveResult> result{SessionSaveResult::writeFailed};
};

class SessionOpeningOnDisks : public ::testing::Test {
 protected:
  // The identical-disk dialog's buttons are the program's own.
  static void SetUpTestSuite() {
    test::gui::initCommonControls();
    // The button class must be registered before any dialog that uses it is created.
    registerThemeButtonClass(GetModuleHandleW(nullptr));
  }

  // The FAT32 fixture's volume, saved as if it lay on disk 1, the WD disk.
  void SetUp() override {
    ASSERT_EQ(disk_.source.allocSectorBuffers(), BufferAllocation::allocated);
    ASSERT_TRUE(mountVolume(disk_.volume, {.where = {.imagePath = test::toUtf16(test::fixtureImage("fat32"))}}).mounted);
    const PhysicalDiskRecord wd = wdDisk();
    SessionSaveRequest request;
    request.chosenPath = test::toUtf16(folder_.path() / "wd");
    request.trailer = std::make_unique<SessionTrailer>();
    // The session records disk index 1 together with the WD record's name and size, which opening
    // later matches against the drive tables.
    fillSessionVolume(*request.trailer, disk_.volume, SessionSource{.imagePath = {}, .driveLetter = 0, .diskIndex = 1, .chosen = nullptr, .disk = &wd});
    SavedOnly events;
    ASSERT_EQ(saver_.start(std::move(request), exploration_, nullptr, machine_, events), SessionSaveRefusal::none);
    // Waits for the worker, so the file is complete before the source is closed and the tests open
    // it.
    saver_.waitUntilDone();
    ASSERT_EQ(events.result.load(), SessionSaveResult::saved);
    disk_.source.closeSource();
    // The file name carries the extension added to the chosen "wd".
    path_ = test::toUtf16(folder_.path() / "wd.ovs");
  }

  DriveTables tablesWith(std::initializer_list<std::uint32_t> numbers) {
    DriveTables tables;
    // Puts the same WD record at each given number; other numbers stay empty.
    for (const std::uint32_t number : numbers) tables.disks[number] = wdDisk();
    return tables;
  }

  test::ScratchFolder folder_{"session-opening-disks"};
  SourceWithVolume disk_;
  Exploration exploration_;
  test::DriveEOnly machine_;
  SessionSaver saver_;
  std::u16string path_;
  OuterLoopState loop_;
  SessionOpening opening_;
};

TEST_F(SessionOpeningOnDisks, ADiskWhoseNumberChangedIsFoundByNameAndSize) {
  // Only disk 3 matches by name and size, so the session moves from disk 1 to disk 3 without
  // asking the user.
  const DriveTables tables = tablesWith({3});
  ASSERT_TRUE(opening_.choose(nullptr, path_, loop_, tables));
  ASSERT_NE(loop_.selected, nullptr);
  EXPECT_EQ(loop_.selected->diskIndex.get(), 3u);
  EXPECT_TRUE(loop_.sessionLoadPending);
}

TEST_F(SessionOpeningOnDisks, AMissingDiskIsNamedInTheRefusal) {
  DriveTables tables;
  PhysicalDiskRecord other = wdDisk();
  other.name.set(u"Samsung SSD 870");
  // Disk 1 keeps the saved number but not the name, so the number alone does not make it a match.
  tables.disks[1] = other;
  // Armed before choose, so the refusal box is closed from another thread and does not block the
  // test.
  std::future<test::gui::MessageBoxSeen> box = test::gui::closeNextMessageBox();
  EXPECT_FALSE(opening_.choose(nullptr, path_, loop_, tables));
  const std::wstring text = box.get().text;
  EXPECT_EQ(text.rfind(L"Can't find a valid disk/drive for this session!", 0), 0u) << std::string(text.begin(), text.end());
  EXPECT_NE(text.find(L"Missing disk: WDC WD10EZEX"), std::wstring::npos);
  EXPECT_FALSE(loop_.sessionLoadPending);
  EXPECT_EQ(loop_.selected, nullptr);
}

// Picks the row of the identical-disk dialog, from another thread while
// the session's opening waits on it.
std::future<bool> pickIdenticalDisk(int row) {
  // Runs on its own thread because choose holds the test thread in the dialog's modal loop.
  return std::async(std::launch::async, [row] {
    HWND dialog = nullptr;
    const bool shown = test::gui::pumpUntil(
        [&dialog] {
          // #32770 is the standard dialog window class; the title picks out the identical-disk
          // dialog.
          dialog = FindWindowW(L"#32770", L"Please select dedicated disk");
          return dialog != nullptr && IsWindowVisible(dialog);
        },
        10s);
    if (!shown) return false;
    LVITEMW select{};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    // The row is selected before OK is posted, so the dialog reads it as it closes; a negative row
    // posts Cancel instead.
    SendDlgItemMessageW(dialog, IDC_CHOOSE_DISK_LIST, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&select));
    PostMessageW(dialog, WM_COMMAND, row >= 0 ? IDOK : IDCANCEL, 0);
    return true;
  });
}

TEST_F(SessionOpeningOnDisks, TheUserPicksBetweenIdenticalDisks) {
  const DriveTables tables = tablesWith({2, 5});
  // Row 1 of the two identical disks, 2 and 5, gives disk 5.
  std::future<bool> picked = pickIdenticalDisk(1);
  ASSERT_TRUE(opening_.choose(nullptr, path_, loop_, tables));
  EXPECT_TRUE(picked.get());
  ASSERT_NE(loop_.selected, nullptr);
  EXPECT_EQ(loop_.selected->diskIndex.get(), 5u);

  // A fresh state, so the earlier selection cannot make the cancelled choice look loaded.
  OuterLoopState cancelled;
  std::future<bool> cancel = pickIdenticalDisk(-1);
  EXPECT_FALSE(opening_.choose(nullptr, path_, cancelled, tables)) << "Cancel loads nothing and says nothing more";
  EXPECT_TRUE(cancel.get());
  EXPECT_FALSE(cancelled.sessionLoadPending);
}

}  // namespace
}  // namespace orvicel::win32
