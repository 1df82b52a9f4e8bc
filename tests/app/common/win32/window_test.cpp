#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "app/common/win32/allocation_box.h"
#include "app/common/win32/window_helpers.h"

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

// The texts of the box captioned "Orvicel", read from another thread once it
// is open; reading it also closes it.
std::vector<std::wstring> readAndCloseBox() {
  std::vector<std::wstring> texts;
  for (int attempt = 0; attempt < 500; ++attempt) {
    const HWND box = FindWindowW(nullptr, L"Orvicel");
    if (box != nullptr) {
      for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[256]{};
        GetWindowTextW(child, text, 256);
        texts.emplace_back(text);
      }
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      break;
    }
    Sleep(20);
  }
  return texts;
}

TEST(AllocationFailureBox, ShowsWhichAllocationFailedUnderTheProgramsName) {
  for (const auto& [failure, text] :
       {std::pair{AllocationFailure::resizing, L"Memory allocation problem - cannot allocate memory by operating system (P1)"},
        std::pair{AllocationFailure::allocating,
                  L"Memory allocation problem - cannot allocate memory by operating system (P2)"}}) {
    auto reader = std::async(std::launch::async, readAndCloseBox);
    showAllocationFailureBox(failure);
    const std::vector<std::wstring> texts = reader.get();
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::wstring(text)), texts.end()) << "no box, or not its text";
  }
}

}  // namespace
}  // namespace orvicel::win32
