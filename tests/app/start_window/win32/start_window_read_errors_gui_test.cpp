// The start window's read-error dialog: made with the window, it shows a
// sector that fails while the window is open with its count; its Exit is
// named Break and stops all reading, and it has no skip box, which the
// listing of a few sectors has no use for.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/read_errors/win32/read_error_dialog_ids.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "tests/app/start_window/win32/start_window_gui_fixture.h"
#include "tests/disk/fake_device.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_disk.h"

namespace orvicel::win32 {
namespace {

TEST_F(StartWindowGui, ABadSectorReadWhileItIsOpenShowsTheWindowsReadErrorDialog) {
  test::useLanguage(u"English");
  HWND window = open();
  ASSERT_NE(window, nullptr);
  HWND dialog = readErrorDialog(ReadErrorWindow::startWindow);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), window);
  EXPECT_FALSE(IsWindowVisible(dialog));

  test::resetDiskState();
  auto disk = std::make_shared<test::FakeDisk>(64);
  disk->badSectors = {5};
  const test::FakeOpener opener(disk);
  test::openFakeSource();
  std::vector<std::byte> buffer(8 * 512);
  EXPECT_NE(test::testDisk().source.readSectors(0, buffer, 8), ReadOutcome::read);

  EXPECT_TRUE(waitFor([dialog] { return IsWindowVisible(dialog) != FALSE; })) << "the bad sector is shown";
  EXPECT_EQ(test::gui::windowText(GetDlgItem(dialog, IDC_READ_ERROR_COUNT)), L"1");
  EXPECT_EQ(test::gui::windowText(GetDlgItem(dialog, IDC_READ_ERROR_SECTOR)), L"5");
  EXPECT_EQ(test::gui::windowText(GetDlgItem(dialog, IDC_READ_ERROR_EXIT)), L"&Break");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_READ_ERROR_SKIP)));

  // Break stops every read until the drives are listed again.
  PostMessageW(dialog, WM_COMMAND, IDC_READ_ERROR_EXIT, 0);
  EXPECT_TRUE(waitFor([dialog] { return !IsWindowVisible(dialog); }));
  EXPECT_TRUE(test::testDisk().source.readErrorState().stopAll());
  test::resetDiskState();
}

}  // namespace
}  // namespace orvicel::win32
