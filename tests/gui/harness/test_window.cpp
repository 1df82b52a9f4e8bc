/*
 * A host window of a class whose procedure is DefWindowProcW is sized so its client area matches
 * the request, and controls are created as its children. UniqueWindow owns the host and destroys
 * it at scope end unless it is already gone.
 */
#include "tests/gui/harness/test_window.h"

#include <mutex>
#include <string>
#include <utility>

#include "tests/gui/harness/common_controls.h"
#include "tests/gui/harness/win32_error.h"

namespace orvicel::test::gui {
namespace {

constexpr wchar_t kHostClassName[] = L"OrvicelTestHost";
constexpr DWORD kHostStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

void registerHostClass() {
  static std::once_flag once;
  // call_once registers the class once per process; if registration throws, the flag stays unset
  // and the next call tries again.
  std::call_once(once, [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kHostClassName;
    if (RegisterClassExW(&windowClass) == 0) {
      throwLastError("RegisterClassEx(test host)");
    }
  });
}

}  // namespace

UniqueWindow::~UniqueWindow() {
  // IsWindow skips a window already destroyed, for example by the default handling of WM_CLOSE.
  if (window_ != nullptr && IsWindow(window_)) {
    DestroyWindow(window_);
  }
}

UniqueWindow::UniqueWindow(UniqueWindow&& other) noexcept : window_(std::exchange(other.window_, nullptr)) {}

UniqueWindow& UniqueWindow::operator=(UniqueWindow&& other) noexcept {
  // old takes the previous handle and destroys it at scope end; on self-move the inner exchange
  // clears the handle and the outer restores it, so old holds null and nothing is destroyed.
  UniqueWindow old(std::exchange(window_, std::exchange(other.window_, nullptr)));
  return *this;
}

UniqueWindow createHostWindow(std::wstring_view title, SIZE clientSize) {
  initCommonControls();
  registerHostClass();
  RECT frame{0, 0, clientSize.cx, clientSize.cy};
  // Turns the wanted client size into the outer frame size for this style without a menu.
  if (!AdjustWindowRectEx(&frame, kHostStyle, FALSE, 0)) {
    throwLastError("AdjustWindowRectEx");
  }
  // The copy gives the title the terminating null that a string_view need not have.
  const std::wstring titleText(title);
  UniqueWindow host(CreateWindowExW(0, kHostClassName, titleText.c_str(), kHostStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                    frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr));
  // On failure host holds null, which its destructor skips.
  if (host.get() == nullptr) {
    throwLastError("CreateWindowEx(test host)");
  }
  ShowWindow(host.get(), SW_SHOWNORMAL);
  UpdateWindow(host.get());
  return host;
}

HWND createChildControl(HWND parent, const wchar_t* windowClass, DWORD style, int id, const RECT& bounds,
                        std::wstring_view text) {
  const std::wstring textValue(text);
  // For a child window the menu argument carries the control id.
  const HWND control = CreateWindowExW(0, windowClass, textValue.c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left,
                                       bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                       nullptr);
  if (control == nullptr) {
    throwLastError("CreateWindowEx(child control)");
  }
  return control;
}

}  // namespace orvicel::test::gui
