// The drive settings dialog and the NTFS mount from a sector as the user
// meets them: each runs modally on the test's thread while a helper thread
// reads and works its controls, as a user would, and saves a screenshot.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include "app/controls/win32/theme_button.h"
#include "app/drive_windows/win32/drive_settings_dialog.h"
#include "app/drive_windows/win32/mount_ntfs_dialog.h"
#include "app/layout/win32/dialog_buttons.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

// The visible dialog of `thread` that holds control `id`; waits for it a
// few seconds.
HWND awaitDialog(DWORD thread, int id) {
  // The callback is a lambda with no capture so that it converts to the plain function pointer
  // EnumThreadWindows takes. The control id goes in, and the found window comes out, through this
  // struct passed as the LPARAM.
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  // The wait is 500 rounds with a 10 ms sleep after each empty round, a little over five seconds
  // in all.
  for (int tries = 0; tries < 500 && search.found == nullptr; ++tries) {
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM found) {
          auto& s = *reinterpret_cast<Search*>(found);
          // Returning TRUE keeps the enumeration going and FALSE stops it. Requiring visibility
          // keeps the helper from acting on a dialog that exists but is not shown yet.
          if (GetDlgItem(window, s.id) == nullptr || !IsWindowVisible(window)) return TRUE;
          s.found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(10);
  }
  return search.found;
}

// Runs `user` on a thread of its own against the dialog that `show` runs
// modally on this one.
void withUser(int controlId, const std::function<void()>& show, const std::function<void(HWND)>& user) {
  // The id is taken here, on the thread that will run the dialog, because inside the helper
  // GetCurrentThreadId would give the helper's own id.
  const DWORD self = GetCurrentThreadId();
  // The helper captures by reference; the join below keeps show, user and self in scope for as
  // long as it runs.
  std::thread helper([&] {
    HWND dialog = awaitDialog(self, controlId);
    if (dialog == nullptr) {
      ADD_FAILURE() << "the dialog did not appear";
      return;
    }
    user(dialog);
  });
  // show returns only when the modal dialog ends. Its message loop on this thread is what handles
  // the messages the helper sends across threads.
  show();
  helper.join();
}

class DriveDialogs : public testing::Test {
 protected:
  DriveDialogs() {
    // This setup runs before every test in the fixture.
    test::gui::initCommonControls();
    // The dialogs' buttons are of the program's class (registered once per
    // program; a second registration is refused and changes nothing).
    registerThemeButtonClass(GetModuleHandleW(nullptr));
    setDialogButtonPainter({drawThemeButton, nullptr});
  }
  // Clearing the painter keeps later tests from drawing buttons with it.
  ~DriveDialogs() override { setDialogButtonPainter({}); }
};

// Each helper works a control by sending it a message from the helper thread. SendDlgItemMessageW
// blocks until the dialog's thread has handled it.
bool checked(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
std::wstring text(HWND dialog, int id) { return test::gui::windowText(GetDlgItem(dialog, id)); }
// BM_CLICK acts like a user's click, including the notification to the dialog, so the dialog's own
// pair logic runs.
void click(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }
void type(HWND dialog, int id, const wchar_t* value) { SetDlgItemTextW(dialog, id, value); }
void pick(HWND dialog, int id, int position) {
  // CB_SETCURSEL sends no selection-change notification, so the dialog only sees the new position
  // when it reads the lists.
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, position, 0);
}

TEST_F(DriveDialogs, DriveSettingsShowsTheRecordAndWritesTheUsersChoicesOnOk) {
  DriveSettings settings;
  settings.damaged = 1;
  settings.reverseMode = 1;
  bool accepted = false;
  withUser(
      IDC_DRIVE_REVERSE_MODE, [&] { accepted = showDriveSettingsDialog(nullptr, settings, u"DATA (E:)"); },
      [](HWND dialog) {
        // The title is the fixed caption followed by the label passed to showDriveSettingsDialog.
        EXPECT_EQ(test::gui::windowText(dialog), L"Advanced drive settings - DATA (E:)");
        EXPECT_FALSE(checked(dialog, IDC_DRIVE_UNTOUCHED));
        EXPECT_FALSE(checked(dialog, IDC_DRIVE_ANOTHER_SYSTEM));
        EXPECT_TRUE(checked(dialog, IDC_DRIVE_DAMAGED));
        EXPECT_TRUE(checked(dialog, IDC_DRIVE_REVERSE_MODE));
        EXPECT_TRUE(checked(dialog, IDC_DRIVE_RAW_ANALYSIS));
        // The file-system list starts disabled because the record has no override.
        EXPECT_FALSE(enabled(dialog, IDC_DRIVE_FILE_SYSTEM));

        click(dialog, IDC_DRIVE_ANOTHER_SYSTEM);
        EXPECT_TRUE(checked(dialog, IDC_DRIVE_DAMAGED)) << "the other pair keeps its choice";
        for (const int id : {IDC_DRIVE_FILE_SYSTEM, IDC_DRIVE_CLUSTER_SIZE, IDC_DRIVE_FAT_COPY,
                             IDC_DRIVE_FILE_SYSTEM_LABEL}) {
          EXPECT_TRUE(enabled(dialog, id)) << id;
        }
        // Clicking "damaged" unchecks reverse mode, the other button of its own pair.
        click(dialog, IDC_DRIVE_DAMAGED);
        EXPECT_FALSE(checked(dialog, IDC_DRIVE_REVERSE_MODE));
        EXPECT_TRUE(enabled(dialog, IDC_DRIVE_FILE_SYSTEM)) << "a click in the other pair leaves the lists alone";
        // By the checks after OK, list position 1 is FAT32 and cluster position 4 is 4096 bytes.
        pick(dialog, IDC_DRIVE_FILE_SYSTEM, 1);
        pick(dialog, IDC_DRIVE_CLUSTER_SIZE, 4);
        pick(dialog, IDC_DRIVE_FAT_COPY, 1);
        click(dialog, IDC_DRIVE_RAW_ANALYSIS);
        test::gui::saveScreenshot(dialog, "DriveDialogs.DriveSettings");
        // Posting returns at once, so the helper does not wait on a command that closes the
        // dialog. SendMessage is used only where the test reads the dialog right afterwards.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      });
  ASSERT_TRUE(accepted);
  EXPECT_EQ(settings.overrideFileSystem, 1);
  EXPECT_EQ(overrideKind(settings), FsKind::fat32);
  EXPECT_EQ(clusterBytesForIndex(settings.clusterSizeIndex), 4096U);
  EXPECT_EQ(settings.fatCopy, 1);
  EXPECT_EQ(settings.damaged, 1);
  // The reverse-mode click was undone by the later "damaged" click, so OK writes 0 even though the
  // record started with 1.
  EXPECT_EQ(settings.reverseMode, 0);
  EXPECT_FALSE(rawAnalysisOn(settings));
}

// The clicks change the dialog's buttons, but Cancel must leave every field of the record as it
// was.
TEST_F(DriveDialogs, DriveSettingsCancelChangesNothing) {
  DriveSettings settings;
  bool accepted = true;
  withUser(
      IDC_DRIVE_REVERSE_MODE, [&] { accepted = showDriveSettingsDialog(nullptr, settings, u"USB"); },
      [](HWND dialog) {
        EXPECT_TRUE(checked(dialog, IDC_DRIVE_UNTOUCHED));
        click(dialog, IDC_DRIVE_REVERSE_MODE);
        click(dialog, IDC_DRIVE_RAW_ANALYSIS);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(settings.reverseMode, 0);
  EXPECT_EQ(settings.damaged, 0);
  EXPECT_TRUE(rawAnalysisOn(settings));
}

// This matches the row helper of the form tests but takes a null-terminated label.
VolumeRecord row(const char16_t* label, std::uint64_t sectors, std::uint32_t bytesPerSector) {
  VolumeRecord record;
  record.displayLabel.set(label);
  record.sectorCount.set(sectors);
  record.bytesPerSector.set(bytesPerSector);
  return record;
}

std::wstring itemText(HWND dialog, int id, int item) {
  // CB_GETLBTEXTLEN counts characters without the terminator. CB_GETLBTEXT writes that terminator
  // into the null slot std::wstring keeps past its size.
  std::wstring textOfItem(static_cast<std::size_t>(SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, item, 0)), L'\0');
  SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(textOfItem.data()));
  return textOfItem;
}

TEST_F(DriveDialogs, MountNtfsPlacesTheVolumeOnlyWithinTheChosenDrive) {
  DriveTables tables;
  // The sizes traced: 2,048,000 × 512 = 1,048,576,000 bytes, which is exactly 1000 MB. 1000 × 4096
  // = 4,096,000 bytes, which is 3.906… MB, shown with two decimals as "3.91 MB".
  tables.volumes = {row(u"SYSTEM (C:)", 2048000, 512), row(u"Disk 1", 1000, 4096)};
  DriveSettings settings;
  std::optional<std::size_t> chosen;
  withUser(
      IDC_MOUNT_NTFS_COUNT, [&] { chosen = showMountNtfsDialog(nullptr, tables, 1, settings); },
      [](HWND dialog) {
        EXPECT_EQ(itemText(dialog, IDC_MOUNT_NTFS_DRIVE, 0), L"(1) SYSTEM (C:) [ 1000 MB ]");
        EXPECT_EQ(itemText(dialog, IDC_MOUNT_NTFS_DRIVE, 1), L"(2) Disk 1 [ 3.91 MB ]")
            << "its 4,096-byte sectors counted as such";
        // The list opens on row 1, the index passed to showMountNtfsDialog.
        EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_MOUNT_NTFS_DRIVE, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(text(dialog, IDC_MOUNT_NTFS_CLUSTER_SIZE), L"4 kB");
        EXPECT_FALSE(checked(dialog, IDC_MOUNT_NTFS_RAW_ANALYSIS));

        // Max fills the count with the sectors left to the drive's end from the start field. Here
        // the start is empty, so the count becomes the whole drive.
        click(dialog, IDC_MOUNT_NTFS_MAX);
        EXPECT_EQ(text(dialog, IDC_MOUNT_NTFS_COUNT), L"1000") << "an empty start: the whole drive";
        type(dialog, IDC_MOUNT_NTFS_START, L"100");
        type(dialog, IDC_MOUNT_NTFS_COUNT, L"901");
        // 100 + 901 = 1001 exceeds the drive's 1000 sectors. SendMessage returns after the dialog
        // has handled OK, so the checks below see the refusal: the dialog stays open and both
        // fields are reset to 0.
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "one sector past the drive's end: the dialog stays";
        EXPECT_EQ(text(dialog, IDC_MOUNT_NTFS_START), L"0");
        EXPECT_EQ(text(dialog, IDC_MOUNT_NTFS_COUNT), L"0");

        type(dialog, IDC_MOUNT_NTFS_START, L"100");
        click(dialog, IDC_MOUNT_NTFS_MAX);
        EXPECT_EQ(text(dialog, IDC_MOUNT_NTFS_COUNT), L"900");
        // By the check after OK, cluster list position 5 is 8192 bytes.
        pick(dialog, IDC_MOUNT_NTFS_CLUSTER_SIZE, 5);
        click(dialog, IDC_MOUNT_NTFS_RAW_ANALYSIS);
        test::gui::saveScreenshot(dialog, "DriveDialogs.MountNtfs");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      });
  // On OK the dialog returns the chosen row's index and writes the placement into the settings.
  ASSERT_EQ(chosen, std::optional<std::size_t>(1));
  EXPECT_EQ(overrideKind(settings), FsKind::ntfs);
  EXPECT_EQ(settings.ntfsStartSector.get(), 100U);
  EXPECT_EQ(settings.ntfsSectorCount.get(), 900U);
  EXPECT_EQ(clusterBytesForIndex(settings.clusterSizeIndex), 8192U);
  EXPECT_TRUE(rawAnalysisOn(settings));
}

TEST_F(DriveDialogs, MountNtfsOkWithoutADriveAndCancelChooseNothing) {
  DriveTables tables;
  tables.volumes = {row(u"Disk 1", 1000, 512)};
  DriveSettings settings;
  std::optional<std::size_t> chosen;
  withUser(
      IDC_MOUNT_NTFS_COUNT, [&] { chosen = showMountNtfsDialog(nullptr, tables, std::nullopt, settings); },
      [](HWND dialog) {
        // With no row passed in, the drive list has no selection.
        EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_MOUNT_NTFS_DRIVE, CB_GETCURSEL, 0, 0), CB_ERR);
        type(dialog, IDC_MOUNT_NTFS_COUNT, L"5");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "no drive chosen: nothing happens";
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      });
  EXPECT_EQ(chosen, std::nullopt);
  // After Cancel the settings do not name a file-system kind.
  EXPECT_FALSE(userNamesTheKind(settings));
}

}  // namespace
}  // namespace orvicel::win32
