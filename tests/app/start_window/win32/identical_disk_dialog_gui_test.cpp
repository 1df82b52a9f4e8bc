// The choice between identical disks: the candidates listed by name and
// number, OK only with a row selected, the pick returned, Cancel none.
#include "app/start_window/win32/identical_disk_dialog.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <future>
#include <vector>

#include "app/controls/win32/theme_button.h"
#include "app/layout/win32/dialog_buttons.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/start_window/win32/start_window_gui_fixture.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

// Disks 1, 4 and 6 get the same name and sector count, so all three are candidates.
DriveTables threeIdenticalDisks() {
  DriveTables tables;
  for (const std::uint32_t number : {1u, 4u, 6u}) {
    PhysicalDiskRecord disk{};
    disk.name.set(u"WDC WD10EZEX");
    disk.sectorCount.set(1'953'525'168);
    tables.disks[number] = disk;
  }
  return tables;
}

// The dialog runs on another thread, so the test waits for a visible window of the standard dialog
// class with its title.
HWND awaitDialog() {
  HWND dialog = nullptr;
  waitFor([&dialog] {
    dialog = FindWindowW(L"#32770", L"Please select dedicated disk");
    return dialog != nullptr && IsWindowVisible(dialog);
  });
  return dialog;
}

// Selects and focuses one row through LVM_SETITEMSTATE, which should enable OK.
void selectListRow(HWND list, int row) {
  LVITEMW select{};
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&select));
}

class IdenticalDiskDialog : public StartWindowGui {
 protected:
  // The buttons painted as the program paints them, for the screenshot.
  IdenticalDiskDialog() { setDialogButtonPainter({drawThemeButton, nullptr}); }
  // Clears the painter so later tests draw dialog buttons without it.
  ~IdenticalDiskDialog() override { setDialogButtonPainter({}); }

  const DriveTables disks_ = threeIdenticalDisks();
  // The candidates are out of number order, and the list is expected to keep the order 4, 1, 6.
  const std::vector<std::uint32_t> candidates_{4, 1, 6};

  std::future<std::optional<std::uint32_t>> show() {
    // The dialog blocks until it is closed, so it runs on a worker thread while the test thread
    // finds and drives it. get() on the future waits for the pick.
    return std::async(std::launch::async, [this] { return chooseIdenticalDisk(nullptr, disks_, candidates_); });
  }
};

TEST_F(IdenticalDiskDialog, ListsTheCandidatesAndReturnsThePick) {
  std::future<std::optional<std::uint32_t>> chosen = show();
  HWND dialog = awaitDialog();
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, IDC_CHOOSE_DISK_LIST);
  ASSERT_EQ(test::gui::listViewRowCount(list), 3);
  const wchar_t* numbers[] = {L"4", L"1", L"6"};
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(test::gui::listViewCellText(list, row, 0), L"WDC WD10EZEX");
    EXPECT_EQ(test::gui::listViewCellText(list, row, 1), numbers[row]);
  }
  EXPECT_EQ(test::gui::windowText(GetDlgItem(dialog, IDC_CHOOSE_DISK_GROUP)), L"Identical disks");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "nothing selected yet";

  // Row 2 holds disk 6, so OK returns 6.
  selectListRow(list, 2);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  saveScreenshotAtThisResolution(dialog, "IdenticalDisks");
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(chosen.get(), std::optional<std::uint32_t>(6));
}

TEST_F(IdenticalDiskDialog, CancelPicksNone) {
  std::future<std::optional<std::uint32_t>> chosen = show();
  HWND dialog = awaitDialog();
  ASSERT_NE(dialog, nullptr);
  // A row is selected first, so Cancel is shown to return no disk even with a selection.
  selectListRow(GetDlgItem(dialog, IDC_CHOOSE_DISK_LIST), 0);
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(chosen.get(), std::nullopt);
}

}  // namespace
}  // namespace orvicel::win32
