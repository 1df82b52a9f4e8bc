// The partition windows when their state cannot be made: a modal one ends
// at once as if cancelled instead of waiting on buttons that cannot answer,
// and the list beside the explorer is not kept.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/partition_windows/win32/fix_details_dialog.h"
#include "app/partition_windows/win32/found_partitions_dialog.h"
#include "app/partition_windows/win32/partition_fix_dialog.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/harness/when_shown.h"

namespace {

// While set, every allocation that may fail does.
std::atomic<bool> nothrowAllocationsFail{false};

}  // namespace

// The dialogs make their state with the nothrow form; the other forms are
// left as they are.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (nothrowAllocationsFail.load()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

namespace orvicel::win32 {
namespace {

using test::gui::WhenShown;

class DialogsWithoutStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }
  void TearDown() override { nothrowAllocationsFail = false; }

  test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Owner", SIZE{400, 200});
};

struct ModalCase {
  const char* name;
  int control;  // a control of the dialog, to find it by
  // Runs the dialog; true when it handed something back.
  std::function<bool(HWND owner)> run;
};

std::vector<ModalCase> modalCases() {
  return {
      {"fix details", IDC_FIX_DETAILS_TREE,
       [](HWND owner) {
         FixDetails details;
         return editFixDetails(GetModuleHandleW(nullptr), owner, u"disk", details);
       }},
      {"partition repair", IDC_PARTITION_FIX_LIST,
       [](HWND owner) { return runPartitionFixDialog(GetModuleHandleW(nullptr), owner, {}).has_value(); }},
      {"found partitions", IDC_FOUND_PARTITIONS_LIST,
       [](HWND owner) { return chooseFoundPartition(GetModuleHandleW(nullptr), owner, {}).has_value(); }},
  };
}

TEST_F(DialogsWithoutStateTest, AModalDialogWithoutItsStateEndsAsCancelledWithoutWaiting) {
  for (const ModalCase& dialog : modalCases()) {
    SCOPED_TRACE(dialog.name);
    // With memory the dialog waits for its user, who cancels.
    bool waited = false;
    {
      WhenShown cancel(dialog.control, [&](HWND shown) {
        waited = true;
        SendMessageW(shown, WM_COMMAND, IDCANCEL, 0);
      });
      EXPECT_FALSE(dialog.run(owner.get()));
    }
    ASSERT_TRUE(waited) << "the dialog opens at all";

    // Without, it never waits; were it to, nothing but this would end it.
    waited = false;
    {
      WhenShown stuck(dialog.control, [&](HWND shown) {
        waited = true;
        EndDialog(shown, IDABORT);
      });
      nothrowAllocationsFail = true;
      const bool answered = dialog.run(owner.get());
      nothrowAllocationsFail = false;
      EXPECT_FALSE(answered);
    }
    EXPECT_FALSE(waited) << "ended before waiting for a button";
  }
}

TEST_F(DialogsWithoutStateTest, TheListBesideTheExplorerIsNotKeptWithoutItsState) {
  const std::vector<VolumeRecord> records(1);
  FoundPartitionsWindow list;
  nothrowAllocationsFail = true;
  list.show(GetModuleHandleW(nullptr), owner.get(), records, {});
  nothrowAllocationsFail = false;
  EXPECT_EQ(list.window(), nullptr);

  list.show(GetModuleHandleW(nullptr), owner.get(), records, {});
  ASSERT_NE(list.window(), nullptr) << "with memory the list is shown";
  EXPECT_TRUE(IsWindowVisible(list.window()));
  list.close();
}

}  // namespace
}  // namespace orvicel::win32
