// Where windows and dialogs keep their state: reachable from the first
// message that can carry it to the last, let go exactly once, and never
// reached after that.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/window_state.h"

namespace orvicel::win32 {
namespace {

// What the states under test were told, in order.
struct Journal {
  // Every message that reached a state's handle, in arrival order; the tests compare its first and
  // last entries with WM_NCCREATE and WM_NCDESTROY.
  std::vector<UINT> handled;
  int made = 0;
  int deleted = 0;
  int attached = 0;
  int detached = 0;
  int poked = 0;
  HWND window = nullptr;
};
// This is a global because the slots call the states from a static window procedure, where nothing
// can be captured; SetUp resets it before each test.
Journal journal;

// A state the slot makes itself. The constructor and destructor counts show that it is built once
// from the window handle and deleted once.
class OwnedWindow {
 public:
  explicit OwnedWindow(HWND window) : window_(window) {
    ++journal.made;
    journal.window = window;
  }
  ~OwnedWindow() { ++journal.deleted; }
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;

  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
    journal.handled.push_back(message);
    return DefWindowProcW(window_, message, wParam, lParam);
  }

 private:
  HWND window_;
};

// A state the test owns and passes in as the creation parameter. The slot may only attach and
// detach it, which is why those hooks and handle are private and reachable only through the friend
// slot.
class BorrowedWindow {
 public:
  HWND window() const { return window_; }

 private:
  friend BorrowedWindowState<BorrowedWindow>;
  void attachWindow(HWND window) {
    ++journal.attached;
    window_ = window;
  }
  void detachWindow() {
    ++journal.detached;
    window_ = nullptr;
  }
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
    journal.handled.push_back(message);
    return DefWindowProcW(window_, message, wParam, lParam);
  }

  HWND window_ = nullptr;
};

// Registers a class whose procedure is the slot's, then creates one window of it with param as the
// creation parameter. A class left over from an earlier test counts as success, so tests may share
// a class name.
template <class Slot>
HWND createWindowOfClass(const wchar_t* className, void* param) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = Slot::procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = className;
  if (RegisterClassExW(&type) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  // A popup: it is asked its size limits before WM_NCCREATE.
  return CreateWindowExW(0, className, L"", WS_POPUP | WS_THICKFRAME, 0, 0, 100, 100, nullptr, nullptr,
                         GetModuleHandleW(nullptr), param);
}

class StateSlotsTest : public ::testing::Test {
 protected:
  // Resets the shared journal so that counts from one test cannot leak into the next.
  void SetUp() override { journal = {}; }
};

TEST_F(StateSlotsTest, OwnedWindowStateLivesFromNcCreateToNcDestroyAndIsDeletedOnce) {
  using Slot = OwnedWindowState<OwnedWindow>;
  HWND window = createWindowOfClass<Slot>(L"OrvicelOwnedStateTest", nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(journal.made, 1);
  EXPECT_EQ(journal.window, window);
  ASSERT_FALSE(journal.handled.empty());
  // Size-limit messages arrive before WM_NCCREATE, yet the first entry recorded is WM_NCCREATE, so
  // nothing reached the state before it existed.
  EXPECT_EQ(journal.handled.front(), static_cast<UINT>(WM_NCCREATE));
  EXPECT_NE(Slot::of(window), nullptr);

  // DestroyWindow runs WM_DESTROY and WM_NCDESTROY synchronously, so the counts can be checked
  // straight afterwards: one delete and no second construction.
  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_EQ(journal.handled.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(journal.deleted, 1);
  EXPECT_EQ(journal.made, 1);
}

TEST_F(StateSlotsTest, BorrowedWindowStateIsToldItsWindowAndLetGoButNeverDeleted) {
  using Slot = BorrowedWindowState<BorrowedWindow>;
  BorrowedWindow state;
  HWND window = createWindowOfClass<Slot>(L"OrvicelBorrowedStateTest", &state);
  ASSERT_NE(window, nullptr);
  // The slot attaches the state during creation, so its window is already set when CreateWindowExW
  // returns.
  EXPECT_EQ(state.window(), window);
  EXPECT_EQ(Slot::of(window), &state);
  EXPECT_EQ(journal.handled.front(), static_cast<UINT>(WM_NCCREATE));

  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_EQ(journal.handled.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(journal.attached, 1);
  EXPECT_EQ(journal.detached, 1);
  // Detaching cleared the stored handle, and the test's own object outlives the window without
  // being deleted.
  EXPECT_EQ(state.window(), nullptr);
}

// With a null creation parameter there is nothing to attach. The state's handle never runs and
// detach is never called, so every message goes to the default processing.
TEST_F(StateSlotsTest, WindowWithoutABorrowedStateIsLeftToTheSystem) {
  HWND window = createWindowOfClass<BorrowedWindowState<BorrowedWindow>>(L"OrvicelBorrowedStateTest", nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(BorrowedWindowState<BorrowedWindow>::of(window), nullptr);
  DestroyWindow(window);
  EXPECT_TRUE(journal.handled.empty());
  EXPECT_EQ(journal.detached, 0);
}

// The dialog shape: the state each kind of slot keeps, let go by the
// procedure at WM_DESTROY after the dialog's own destroy step.
constexpr UINT msgPoke = WM_APP + 1;

struct DialogRecord {
  // Counts constructions. An owned slot kind makes its own copy from value, so one dialog can
  // raise made to 2.
  explicit DialogRecord(int given) : value(given) { ++journal.made; }
  ~DialogRecord() { ++journal.deleted; }
  DialogRecord(const DialogRecord&) = delete;
  DialogRecord& operator=(const DialogRecord&) = delete;
  int value;
  // Filled in by the destroy step, to show that the record is still reachable when that step runs.
  int destroySawValue = 0;
};

template <class SlotKind>
struct RecordingDialog {
  using Slot = SlotKind;

  static void init(HWND dialog, DialogRecord& record) {
    // A slot kind that can make a state from a value gets its own copy built from record.value.
    // Any other kind is given the caller's record to keep by reference.
    if constexpr (requires { Slot::make(dialog, 0); }) {
      Slot::make(dialog, record.value);
    } else {
      Slot::keep(dialog, record);
    }
  }
  // Returns nullopt for every message except msgPoke, leaving those messages to the procedure's
  // default handling. msgPoke copies the record's value into the journal, e.g. 42 for the owned
  // test.
  static std::optional<INT_PTR> handle(HWND, DialogRecord& record, UINT message, WPARAM, LPARAM) {
    journal.handled.push_back(message);
    if (message != msgPoke) return std::nullopt;
    journal.poked = record.value;
    return TRUE;
  }
  static void destroy(HWND dialog) {
    ++journal.detached;
    // A null result from of would mean the state had already been let go before this step, and
    // destroySawValue would then stay 0.
    if (DialogRecord* record = Slot::of(dialog)) record->destroySawValue = record->value;
  }
};

HWND createDialog(DLGPROC procedure, LPARAM param) {
  // DLGTEMPLATE must start on a DWORD boundary. The three zero WORDs mean no menu, the default
  // dialog class and an empty title.
  struct alignas(4) EmptyTemplate {
    DLGTEMPLATE header;
    WORD menu;
    WORD windowClass;
    WORD title;
  };
  // No controls, a position of 0,0, and a size of 100 by 50 dialog units.
  const EmptyTemplate empty{{WS_POPUP, 0, 0, 0, 0, 100, 50}, 0, 0, 0};
  return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &empty.header, nullptr, procedure, param);
}

TEST_F(StateSlotsTest, OwnedDialogStateServesEveryMessageUntilWmDestroyAndIsFreedOnce) {
  using Dialog = RecordingDialog<OwnedDialogState<DialogRecord>>;
  DialogRecord setup(42);
  HWND dialog = createDialog(dialogProcedure<Dialog, plainDialogTail>, reinterpret_cast<LPARAM>(&setup));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(journal.made, 2);  // the setup and the dialog's own copy
  SendMessageW(dialog, msgPoke, 0, 0);
  EXPECT_EQ(journal.poked, 42);

  ASSERT_TRUE(DestroyWindow(dialog));
  EXPECT_EQ(journal.detached, 1);
  // Only the copy made from record.value is deleted. The setup object is destroyed at the end of
  // the test, after these checks.
  EXPECT_EQ(journal.deleted, 1);  // the dialog's copy, the setup lives on
  // Nothing after WM_DESTROY (WM_NCDESTROY) reached the freed state.
  for (const UINT message : journal.handled) EXPECT_NE(message, static_cast<UINT>(WM_NCDESTROY));
}

TEST_F(StateSlotsTest, BorrowedDialogStateIsForgottenAtWmDestroyButNotFreed) {
  using Dialog = RecordingDialog<BorrowedDialogState<DialogRecord>>;
  DialogRecord record(7);
  HWND dialog = createDialog(dialogProcedure<Dialog, plainDialogTail>, reinterpret_cast<LPARAM>(&record));
  ASSERT_NE(dialog, nullptr);
  SendMessageW(dialog, msgPoke, 0, 0);
  EXPECT_EQ(journal.poked, 7);

  ASSERT_TRUE(DestroyWindow(dialog));
  // A value of 7 means the destroy step still found the borrowed record through the slot. deleted
  // staying 0 means it was never freed.
  EXPECT_EQ(record.destroySawValue, 7);
  EXPECT_EQ(journal.deleted, 0);
  for (const UINT message : journal.handled) EXPECT_NE(message, static_cast<UINT>(WM_NCDESTROY));
}

}  // namespace
}  // namespace orvicel::win32
