// Windows that a test creates in its own process: a plain top-level window to
// hold controls under test, and the controls inside it.
#pragma once

#include <windows.h>

#include <string_view>

namespace orvicel::test::gui {

// Owns a window and destroys it (with its children) when it goes away.
class UniqueWindow {
 public:
  UniqueWindow() = default;
  explicit UniqueWindow(HWND window) : window_(window) {}
  ~UniqueWindow();
  UniqueWindow(UniqueWindow&& other) noexcept;
  UniqueWindow& operator=(UniqueWindow&& other) noexcept;
  UniqueWindow(const UniqueWindow&) = delete;
  UniqueWindow& operator=(const UniqueWindow&) = delete;

  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// A shown, overlapped top-level window with a caption and the given client
// area size, whose own drawing is only its background. Registers the common
// controls first, so that controls can be created in it straight away.
UniqueWindow createHostWindow(std::wstring_view title, SIZE clientSize);

// A visible child window of any class (a control) at the given position in
// the parent's client area.
HWND createChildControl(HWND parent, const wchar_t* windowClass, DWORD style, int id, const RECT& bounds,
                        std::wstring_view text = {});

}  // namespace orvicel::test::gui
