#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/win32/allocation_box.h"
#include "app/common/win32/window_helpers.h"
#include "filesystems/store/dyn_list.h"

namespace orvicel::win32 {
namespace {

// A top-level window with child controls, destroyed with the test.
class Parent {
 public:
  Parent() : window_(CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr)) {}
  ~Parent() { DestroyWindow(window_); }
  Parent(const Parent&) = delete;
  Parent& operator=(const Parent&) = delete;

  HWND add(const wchar_t* className) {
    return CreateWindowExW(0, className, L"", WS_CHILD, 0, 0, 10, 10, window_, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
  }
  HWND get() const { return window_; }

 private:
  HWND window_;
};

TEST(FindChildByClass, FindsTheFirstChildWhoseClassContainsTheText) {
  Parent parent;
  ASSERT_NE(parent.get(), nullptr);
  const HWND button = parent.add(L"BUTTON");
  const HWND edit = parent.add(L"EDIT");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(findChildByClass(parent.get(), u"dit"), edit);
  EXPECT_EQ(findChildByClass(parent.get(), u"DIT"), nullptr) << "class names are compared as they are";
  EXPECT_EQ(findChildByClass(parent.get(), u"Butt"), button);
  EXPECT_EQ(findChildByClass(parent.get(), u"ListBox"), nullptr);
}

TEST(SetScaledMessageFont, SetsTheMessageFontScaled) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  Parent parent;
  const HWND label = parent.add(L"STATIC");
  const HFONT font = setScaledMessageFont(label, 2.0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), font);
  LOGFONTW logFont{};
  GetObjectW(font, sizeof(logFont), &logFont);
  EXPECT_EQ(logFont.lfHeight, metrics.lfMessageFont.lfHeight * 2);
  EXPECT_EQ(std::wstring(logFont.lfFaceName), std::wstring(metrics.lfMessageFont.lfFaceName));
  DestroyWindow(label);
  DeleteObject(font);
}

// A message box as the user sees it.
struct Box {
  std::wstring caption;
  std::vector<std::wstring> texts;  // of its controls
};

HWND findDialogOf(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t className[16]{};
        GetClassNameW(window, className, 16);
        if (std::wstring(className) != L"#32770") return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The box that `thread` opens, read from another thread; reading it also
// closes it. Looked up by the thread that owns it rather than by caption, so
// that a box under the wrong caption is seen too.
std::optional<Box> readAndCloseBox(DWORD thread) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (const HWND box = findDialogOf(thread)) {
      Box seen;
      wchar_t caption[256]{};
      GetWindowTextW(box, caption, 256);
      seen.caption = caption;
      for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[256]{};
        GetWindowTextW(child, text, 256);
        seen.texts.emplace_back(text);
      }
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return seen;
    }
    Sleep(20);
  }
  return std::nullopt;
}

// The texts themselves are pinned by the core's tests; here the box must show
// them as they are, an empty caption included.
TEST(AllocationFailureBox, ShowsTheTextAndCaptionOfEachKind) {
  for (const AllocationFailure failure :
       {AllocationFailure::resizing, AllocationFailure::allocating, AllocationFailure::appendWithoutBuffer}) {
    const std::u16string_view text16 = allocationFailureText(failure);
    const std::u16string_view caption16 = allocationFailureCaption(failure);
    const std::wstring text(text16.begin(), text16.end());
    const std::wstring caption(caption16.begin(), caption16.end());
    auto reader = std::async(std::launch::async, readAndCloseBox, GetCurrentThreadId());
    showAllocationFailureBox(failure);
    const std::optional<Box> box = reader.get();
    ASSERT_TRUE(box.has_value()) << "no box for " << text;
    EXPECT_EQ(box->caption, caption) << text;
    EXPECT_NE(std::find(box->texts.begin(), box->texts.end(), text), box->texts.end()) << "not its text: " << text;
  }
}

// What start-up installs: a list that cannot grow tells the user so, and
// the handler before it comes back when the boxes go.
TEST(AllocationFailureBoxes, AListThatCannotGrowShowsTheBox) {
  DynList list;
  ASSERT_NE(dynListInit(list, 128, DynListId::rawList), nullptr);
  const std::uint8_t record[68]{};
  // A length no address space holds: the growth it needs is refused.
  list.length = ~std::uint64_t{0} / 2;
  {
    const AllocationFailureBoxes boxes;
    auto reader = std::async(std::launch::async, readAndCloseBox, GetCurrentThreadId());
    EXPECT_EQ(dynListAppendBytes(list, record, sizeof(record)), nullptr);
    const std::optional<Box> box = reader.get();
    ASSERT_TRUE(box.has_value()) << "the failed growth was not told";
    const std::u16string_view text16 = allocationFailureText(AllocationFailure::resizing);
    const std::wstring text(text16.begin(), text16.end());
    EXPECT_EQ(box->caption, L"Orvicel");
    EXPECT_NE(std::find(box->texts.begin(), box->texts.end(), text), box->texts.end());
  }
  const AllocationFailureHandler after = setAllocationFailureHandler(nullptr);
  EXPECT_NE(after, &showAllocationFailureBox) << "the boxes outlived their scope";
  setAllocationFailureHandler(after);
  list.length = 0;
}

}  // namespace
}  // namespace orvicel::win32
