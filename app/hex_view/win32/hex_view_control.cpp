/*
 * The hex view child control for Win32. It registers the window class, holds the font and pen
 * shared by all views, and keeps a HexViewWindow for each window, which owns a HexViewWorker. The
 * window thread only forwards loads, resizes, keys, scroll-bar moves and wheel moves to the
 * worker. When a snapshot waits, the worker posts msgHexSnapshot; the handler takes the snapshot,
 * sets the scroll bar and repaints from it. registerHexViewClass() must run before
 * createHexView(), and freeHexViewGdi() deletes the font and pen the views draw with.
 */
#include "app/hex_view/win32/hex_view_control.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/window_class.h"
#include "app/controls/win32/window_state.h"
#include "app/hex_view/hex_rows.h"
#include "app/language/format_text.h"
#include "app/language/ui_string_table.h"

namespace orvicel::win32 {

namespace {

constexpr COLORREF offsetColour = RGB(0, 0, 0xFF);
constexpr COLORREF dataColour = RGB(0, 0, 0);
constexpr COLORREF ruleColour = RGB(0xA0, 0xA0, 0xA0);
constexpr int fontHeight = 16;
constexpr int leftMargin = 5;
// Three characters per byte and four after 7, as in hexRowText. It is drawn half a character
// right, so each digit sits over its pair.
constexpr wchar_t columnHeader[] = L"0  1  2  3  4  5  6  7   8  9  A  B  C  D  E  F";
constexpr wchar_t offsetHeader[] = L"Offset";

struct HexViewGdi {
  HFONT font = nullptr;
  HPEN rule = nullptr;
};
// Shared by every hex view window; made by registerHexViewClass() and deleted by freeHexViewGdi().
HexViewGdi gdi;

std::uint32_t systemWheelLines() {
  // 3 stays if the query fails.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return lines;
}

// Tells the control a new snapshot of its reading thread waits.
constexpr UINT msgHexSnapshot = WM_APP + 0x61;
// While an entry is being opened, the progress text is drawn again this often.
constexpr UINT_PTR progressTimer = 1;
constexpr UINT progressPeriodMs = 250;

// One HexLV: its reading thread and how its rows are laid out. The window's
// thread only hands moves over and draws the newest snapshot.
class HexViewWindow {
 public:
  // The worker's callback only posts a message, so it returns at once on the reading thread. The
  // snapshot is taken later, on the window's thread, when that message arrives.
  explicit HexViewWindow(HWND window)
      : window_(window),
        wheel_(systemWheelLines()),
        worker_([window] { PostMessageW(window, msgHexSnapshot, 0, 0); }) {
    measureFont();
    // shown_ is never null from here on, because the worker starts with an empty snapshot.
    shown_ = worker_.snapshot();
  }

  // A null opener clears the view. Otherwise the open is queued with the rows the client area
  // holds now, and the progress timer starts counting seconds from openingSince_.
  void load(HexOpener opener, std::size_t blockBytes) {
    if (!opener) {
      worker_.clear();
    } else {
      worker_.open(std::move(opener), blockBytes, visibleRowsForClient());
      openingSince_ = GetTickCount64();
      SetTimer(window_, progressTimer, progressPeriodMs, nullptr);
    }
    // Takes the worker's snapshot at once. After open() this is the placeholder for the new entry,
    // so the view shows it as being opened straight away.
    snapshotReady();
  }
  std::shared_ptr<const HexViewSnapshot> shown() const { return shown_; }
  bool busy() const { return worker_.busy(); }
  // The width of a full row: the offset column and its gap, then 67 data characters, then the
  // margin.
  int rowWidth() const {
    return dataX() + static_cast<int>(hexRowText({}).size()) * charWidth_ + leftMargin;
  }

  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void measureFont();
  std::uint32_t visibleRowsForClient() const;
  // rowHeight_ + 9 puts the first row 6 pixels below the header rule at textHeight_ + 7, because
  // rowHeight_ is textHeight_ + 4.
  int firstRowY() const { return rowHeight_ + 9; }
  // The data column starts 17 pixels after the offset digits, which is 7 pixels past the vertical
  // rule.
  int dataX() const { return static_cast<int>(shown_->offsetColumnChars) * charWidth_ + 17; }
  void snapshotReady();
  void updateScrollBar();
  void scroll(HexScroll request, std::int32_t thumb = 0);
  void scrollRequest(WPARAM wParam);
  void wheel(std::int32_t delta);
  void paint(HDC dc, const RECT& client) const;

  HWND window_;
  WheelSteps wheel_;
  int rowHeight_ = fontHeight + 4;
  int charWidth_ = 8;
  int textHeight_ = fontHeight;
  std::uint64_t openingSince_ = 0;
  std::uint64_t notedEntry_ = 0;
  std::shared_ptr<const HexViewSnapshot> shown_;
  // Last: its thread ends (and stops posting) before the rest goes.
  HexViewWorker worker_;
};

// Measures the shared font for this window. If GetDC or GetTextMetricsW fails, the 16-pixel
// defaults stay.
void HexViewWindow::measureFont() {
  HDC dc = GetDC(window_);
  if (dc == nullptr) return;
  const HGDIOBJ old = SelectObject(dc, gdi.font);
  TEXTMETRICW metrics{};
  if (GetTextMetricsW(dc, &metrics)) {
    textHeight_ = metrics.tmHeight;
    rowHeight_ = metrics.tmHeight + 4;
    // At least 1, so a zero average width never collapses the columns.
    charWidth_ = std::max<int>(metrics.tmAveCharWidth, 1);
  }
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
}

std::uint32_t HexViewWindow::visibleRowsForClient() const {
  RECT client{};
  GetClientRect(window_, &client);
  // Whole rows only: the last row of the entry is never cut off at the
  // bottom edge.
  const int room = client.bottom - firstRowY();
  // Example: a 300-pixel client with 20-pixel rows leaves 300 - 29 = 271 pixels, which is 13 rows.
  // A client shorter than the header gives 0.
  return room > 0 ? static_cast<std::uint32_t>(room / rowHeight_) : 0;
}

void HexViewWindow::snapshotReady() {
  shown_ = worker_.snapshot();
  // The progress timer runs only while the snapshot is the placeholder for an entry being opened.
  if (shown_->opened) KillTimer(window_, progressTimer);
  updateScrollBar();
  InvalidateRect(window_, nullptr, FALSE);
  // The parent is told once for each opened entry. notedEntry_ stops a later snapshot of the same
  // entry, such as after a scroll, from telling it again.
  if (shown_->opened && shown_->entry != notedEntry_) {
    notedEntry_ = shown_->entry;
    SendMessageW(GetParent(window_), msgHexEntryOpened, 0, 0);
  }
}

void HexViewWindow::updateScrollBar() {
  const HexScrollBar bar = shown_->bar;
  SCROLLINFO info{};
  info.cbSize = sizeof(SCROLLINFO);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMax = bar.max;
  info.nPage = bar.page;
  info.nPos = bar.position;
  SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

// Each move only goes to the worker. The view changes when the resulting snapshot arrives.
void HexViewWindow::scroll(HexScroll request, std::int32_t thumb) { worker_.scroll(request, thumb); }

void HexViewWindow::scrollRequest(WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP: scroll(HexScroll::lineUp); return;
    case SB_LINEDOWN: scroll(HexScroll::lineDown); return;
    case SB_PAGEUP: scroll(HexScroll::pageUp); return;
    case SB_PAGEDOWN: scroll(HexScroll::pageDown); return;
    case SB_TOP: scroll(HexScroll::top); return;
    case SB_BOTTOM: scroll(HexScroll::bottom); return;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The message carries only 16 bits of the position; the bar keeps 32.
      SCROLLINFO info{};
      info.cbSize = sizeof(SCROLLINFO);
      info.fMask = SIF_TRACKPOS;
      // nTrackPos is on the bar's 32-bit scale set from bar(), and the worker's scroll state turns
      // it back into a row.
      if (GetScrollInfo(window_, SB_VERT, &info)) scroll(HexScroll::thumb, info.nTrackPos);
      return;
    }
    default: return;
  }
}

void HexViewWindow::wheel(std::int32_t delta) {
  const std::int32_t lines = wheel_.lines(delta);
  // One line request for each line. The worker applies them in order and tells the window only
  // once its queue is empty.
  for (std::int32_t i = 0; i < std::abs(lines); ++i) scroll(lines > 0 ? HexScroll::lineUp : HexScroll::lineDown);
}

void HexViewWindow::paint(HDC dc, const RECT& client) const {
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const HGDIOBJ oldFont = SelectObject(dc, gdi.font);
  const HGDIOBJ oldPen = SelectObject(dc, gdi.rule);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  // A vertical rule 10 pixels past the offset digits, and a horizontal rule under the headers at
  // textHeight_ + 7.
  const int ruleX = static_cast<int>(shown_->offsetColumnChars) * charWidth_ + 10;
  MoveToEx(dc, ruleX, 0, nullptr);
  LineTo(dc, ruleX, client.bottom);
  MoveToEx(dc, 0, textHeight_ + 7, nullptr);
  LineTo(dc, client.right, textHeight_ + 7);

  SetTextColor(dc, offsetColour);
  TextOutW(dc, leftMargin, 4, offsetHeader, static_cast<int>(std::wstring_view(offsetHeader).size()));
  TextOutW(dc, dataX() + charWidth_ / 2, 4, columnHeader, static_cast<int>(std::wstring_view(columnHeader).size()));
  if (!shown_->opened) {
    // The entry is being opened (decrypted, or read from a slow device):
    // how long so far, so the user sees it is under way.
    std::array<char16_t, 160> text{};
    // Whole seconds since load() queued the open, redrawn on each 250 ms timer tick.
    const auto seconds = static_cast<std::uint32_t>((GetTickCount64() - openingSince_) / 1000);
    // formatText's count is held one below the buffer size, so TextOutW reads no further than the
    // buffer.
    const std::size_t length = std::min(formatText(text, uiStrings.szHexReading.data(), {seconds}), text.size() - 1);
    SetTextColor(dc, dataColour);
    TextOutW(dc, dataX(), firstRowY(), asWide(text.data()), static_cast<int>(length));
  }
  // Only the snapshot's formatted lines are drawn. The placeholder has none, so rows and the
  // progress text never overlap.
  for (std::size_t screenRow = 0; screenRow < shown_->lines.size(); ++screenRow) {
    const HexLine& line = shown_->lines[screenRow];
    const int y = firstRowY() + static_cast<int>(screenRow) * rowHeight_;
    SetTextColor(dc, offsetColour);
    TextOutW(dc, leftMargin, y, asWide(line.offset.c_str()), static_cast<int>(line.offset.size()));
    SetTextColor(dc, dataColour);
    TextOutW(dc, dataX(), y, asWide(line.data.c_str()), static_cast<int>(line.data.size()));
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
}

LRESULT HexViewWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // A minimised dialog has no rows to show; its size comes back on restore.
      if (IsIconic(GetAncestor(window_, GA_ROOT))) return 0;
      // The new row count goes to the worker, which reads and publishes. Invalidating repaints the
      // current snapshot over the new area meanwhile.
      worker_.resize(visibleRowsForClient());
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case msgHexSnapshot:
      snapshotReady();
      return 0;
    case WM_TIMER:
      // Only the progress text changes between ticks, but the whole client is drawn again through
      // the off-screen bitmap.
      if (wParam == progressTimer) InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      RECT client{};
      GetClientRect(window_, &client);
      // Drawn off screen and copied at once: rows do not flicker while the
      // user scrolls.
      HDC memory = CreateCompatibleDC(dc);
      // Falls back to drawing straight on screen if the memory DC or the bitmap cannot be made.
      HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(dc, client.right, client.bottom) : nullptr;
      if (bitmap != nullptr) {
        const HGDIOBJ old = SelectObject(memory, bitmap);
        paint(memory, client);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        // The memory DC's first bitmap is put back before the new one is deleted, so no bitmap
        // still selected is deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
      } else {
        paint(dc, client);
      }
      if (memory != nullptr) DeleteDC(memory);
      EndPaint(window_, &ps);
      return 0;
    }
    // paint() fills the background itself. Skipping the erase keeps the window from flashing
    // before the copy.
    case WM_ERASEBKGND: return 1;
    // Arrow keys come here as WM_KEYDOWN instead of moving the dialog's focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_PRIOR: scroll(HexScroll::pageUp); return 0;
        case VK_NEXT: scroll(HexScroll::pageDown); return 0;
        case VK_END: scroll(HexScroll::bottom); return 0;
        case VK_HOME: scroll(HexScroll::top); return 0;
        case VK_UP: scroll(HexScroll::lineUp); return 0;
        case VK_DOWN: scroll(HexScroll::lineDown); return 0;
        default: break;
      }
      // Other keys go on to DefWindowProcW.
      break;
    case WM_VSCROLL: scrollRequest(wParam); return 0;
    case WM_MOUSEWHEEL: wheel(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    // Reloads the lines per notch, which also drops any gathered delta, then still passes the
    // message on.
    case WM_SETTINGCHANGE: wheel_.setScrollLines(systemWheelLines()); break;
    // A click gives the view keyboard focus, so the keys above reach it.
    case WM_LBUTTONDOWN: SetFocus(window_); return 0;
    default: break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

using StateSlot = OwnedWindowState<HexViewWindow>;

HexViewWindow* stateOf(HWND window) {
  // The class is checked first, so a handle of another class is never taken for a HexViewWindow.
  return hasWindowClass(window, hexViewClassName) ? StateSlot::of(window) : nullptr;
}

}  // namespace

bool registerHexViewClass(HINSTANCE instance) {
  if (gdi.font == nullptr) {
    // Created once for all windows. A negative height asks for a character height of 16 pixels.
    gdi.font = CreateFontW(-fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
  }
  if (gdi.rule == nullptr) gdi.rule = CreatePen(PS_SOLID, 1, ruleColour);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(WNDCLASSEXW);
  // CS_VREDRAW repaints the whole window whenever its height changes.
  windowClass.style = CS_VREDRAW;
  windowClass.lpfnWndProc = StateSlot::procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = hexViewClassName;
  // Registering a second time counts as success.
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void freeHexViewGdi() {
  if (gdi.font != nullptr) DeleteObject(gdi.font);
  if (gdi.rule != nullptr) DeleteObject(gdi.rule);
  // The handles are reset so that a later registerHexViewClass() creates them again.
  gdi = {};
}

HWND createHexView(HINSTANCE instance, HWND parent, int id, int x, int y, int width, int height) {
  // WS_VSCROLL gives the bar that updateScrollBar() sets, and WS_TABSTOP lets the tab key reach
  // the view.
  return CreateWindowExW(WS_EX_CLIENTEDGE, hexViewClassName, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, x, y,
                         width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

void hexViewLoad(HWND view, HexOpener opener, std::size_t blockBytes) {
  // A handle that is not a hex view is ignored.
  if (HexViewWindow* state = stateOf(view)) state->load(std::move(opener), blockBytes);
}

int hexViewFullWidth(HWND view) {
  const HexViewWindow* state = stateOf(view);
  if (state == nullptr) return 0;
  RECT frame{0, 0, state->rowWidth(), 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(view, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(view, GWL_EXSTYLE)));
  // The width of the vertical scroll bar is added to the framed row width.
  return frame.right - frame.left + GetSystemMetrics(SM_CXVSCROLL);
}

std::shared_ptr<const HexViewSnapshot> hexViewSnapshot(HWND view) {
  const HexViewWindow* state = stateOf(view);
  // Null for a window of another class.
  return state != nullptr ? state->shown() : nullptr;
}

bool hexViewBusy(HWND view) {
  const HexViewWindow* state = stateOf(view);
  return state != nullptr && state->busy();
}

}  // namespace orvicel::win32
