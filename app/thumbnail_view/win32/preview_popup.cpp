/*
 * Drives the hover preview. Each selection move stores the listing, the row and the anchor and
 * restarts a short timer; only when that timer fires does startRequest set the title, place the
 * window and hand a decode to the latest-request worker. The worker posts its picture back in a
 * heap-allocated Ready tagged with a serial. The window thread shows that picture only if the
 * serial still matches and the popup is still waiting, and hide bumps the serial so that late
 * pictures are dropped. On destruction the worker is stopped, and any Ready messages still queued
 * are freed.
 */
#include "app/thumbnail_view/win32/preview_popup.h"

#include <string>
#include <utility>

#include "app/common/win32/pending_messages.h"
#include "app/common/win32/wide_chars.h"
#include "app/layout/preview_placement.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/thumbnail_view/win32/tile_painting.h"

namespace orvicel::win32 {

namespace {

// The selection must rest this long before a picture is made for it.
constexpr UINT restMilliseconds = 100;
// Timer id for the rest delay; the timer is killed before each request starts and on hide or
// destroy.
constexpr UINT_PTR restTimer = 7;
// Pixels of empty border around the picture box inside the client area.
constexpr int margin = 5;

}  // namespace

// Carries one finished picture from the worker to the window thread; serial names the request that
// made it.
struct PreviewPopup::Ready {
  std::uint64_t serial = 0;
  std::shared_ptr<const TilePicture> picture;
};

std::unique_ptr<PreviewPopup> PreviewPopup::create(HINSTANCE instance, HWND owner,
                                                   std::shared_ptr<TilePictureMaker> maker) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  // The class is registered once per instance; later popups reuse it.
  if (!GetClassInfoExW(instance, previewPopupClass, &type)) {
    type.lpfnWndProc = BorrowedWindowState<PreviewPopup>::procedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    type.lpszClassName = previewPopupClass;
    if (RegisterClassExW(&type) == 0) return nullptr;
  }
  // create builds the popup object before its window: CreateWindowExW passes popup.get() as
  // creation data, and window_ must be set by the time it returns, or create fails.
  std::unique_ptr<PreviewPopup> popup(new PreviewPopup(std::move(maker)));
  popup->owner_ = owner;
  // The client area is the 384 by 288 picture box plus 5 pixels on each side, 394 by 298;
  // AdjustWindowRectEx grows it to the outer size that the caption and border need.
  RECT frame{0, 0, previewWidth + 2 * margin, previewHeight + 2 * margin};
  constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER;
  // As a tool window that never activates, and with WM_MOUSEACTIVATE answered the same way, the
  // popup does not take focus from the explorer's list.
  constexpr DWORD extended = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  AdjustWindowRectEx(&frame, style, FALSE, extended);
  CreateWindowExW(extended, previewPopupClass, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                  frame.bottom - frame.top, owner, nullptr, instance, popup.get());
  if (popup->window_ == nullptr) return nullptr;
  return popup;
}

PreviewPopup::~PreviewPopup() {
  // Destroying the window runs WM_DESTROY, which already stops the worker; the second stop covers
  // a popup whose window was already gone.
  if (window_ != nullptr) DestroyWindow(window_);
  worker_.stop();
}

void PreviewPopup::selectionMoved(std::shared_ptr<const Listing> listing, std::size_t row, const Anchor& anchor) {
  // The explorer's list may still move while the explorer is destroyed.
  if (window_ == nullptr) return;
  pendingListing_ = std::move(listing);
  pendingRow_ = row;
  anchor_ = anchor;
  // Restarted by every move: only a selection that rests is previewed.
  SetTimer(window_, restTimer, restMilliseconds, nullptr);
}

void PreviewPopup::hide() {
  if (window_ == nullptr) return;
  // Bumping serial_ makes any picture still on its way fail the serial check.
  KillTimer(window_, restTimer);
  pendingListing_.reset();
  ++serial_;
  showing_ = Showing::nothing;
  picture_.reset();
  ShowWindow(window_, SW_HIDE);
}

void PreviewPopup::placeBesideAnchor() {
  RECT frame{};
  GetWindowRect(window_, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  // The monitor nearest the pointer gives the work area; if its information can't be read, the
  // popup is neither moved nor shown.
  if (!GetMonitorInfoW(MonitorFromPoint({anchor_.pointer.x, anchor_.pointer.y}, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return;
  }
  const RECT& work = monitor.rcWork;
  const PixelPoint at = previewPlace({.workArea = {work.left, work.top, work.right, work.bottom},
                                      .preview = {frame.right - frame.left, frame.bottom - frame.top},
                                      .pointer = anchor_.pointer,
                                      .row = anchor_.row,
                                      .searchBox = anchor_.bars});
  // SWP_SHOWWINDOW without activation: placing the popup is also what makes it visible.
  SetWindowPos(window_, HWND_TOP, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void PreviewPopup::startRequest() {
  // std::exchange takes the pending listing and clears it, so each timer tick starts at most one
  // request.
  const std::shared_ptr<const Listing> listing = std::exchange(pendingListing_, nullptr);
  // No listing, a row past its end, or a row the maker can't picture all hide the popup, so it
  // never goes on showing an older row.
  if (!listing || pendingRow_ >= listing->size() || !maker_->canHavePicture(*listing, pendingRow_)) {
    hide();
    return;
  }
  const std::u16string name(listing->name(pendingRow_));
  SetWindowTextW(window_, asWide(name.c_str()));
  // This request's serial; the picture that comes back must carry it to be shown.
  const std::uint64_t serial = ++serial_;
  showing_ = Showing::waiting;
  picture_.reset();
  placeBesideAnchor();
  InvalidateRect(window_, nullptr, TRUE);
  const HWND window = window_;
  const std::size_t row = pendingRow_;
  // The job captures its own copies of the maker, the listing, the row, the serial and the window
  // handle, not this; superseded is checked before and after the decode and is also passed to
  // make.
  worker_.submit([maker = maker_, listing, row, serial, window](const std::atomic<bool>& superseded) {
    if (superseded.load()) return;
    auto ready = std::make_unique<Ready>();
    ready->serial = serial;
    ready->picture = maker->make(*listing, row, previewWidth, previewHeight, GetSysColor(COLOR_WINDOW), superseded);
    // A newer request's picture is on its way: this one is dropped.
    if (superseded.load()) return;
    // Ownership passes to the message only if the post succeeds; otherwise the unique_ptr frees
    // Ready here.
    if (PostMessageW(window, msgPreviewReady, 0, reinterpret_cast<LPARAM>(ready.get()))) ready.release();
  });
}

LRESULT PreviewPopup::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == restTimer) {
        KillTimer(window_, restTimer);
        startRequest();
      }
      return 0;
    case msgPreviewReady: {
      // Ownership is taken back from the message, so Ready is freed on every return path.
      const std::unique_ptr<Ready> ready(reinterpret_cast<Ready*>(lParam));
      // A stale serial, or a popup no longer waiting (hidden, or already answered), drops the
      // picture.
      if (ready->serial != serial_ || showing_ != Showing::waiting) return 0;
      picture_ = ready->picture;
      // A null picture from the maker is shown as failed, a red question mark.
      showing_ = picture_ ? Showing::picture : Showing::failed;
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(window_, &ps);
      paint(dc);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_CLOSE: hide(); return 0;
    case WM_DESTROY: {
      KillTimer(window_, restTimer);
      worker_.stop();
      // Ready objects posted before the worker stopped are still queued, and each is freed here,
      // since nothing else will receive them.
      PendingMessages pending(window_, msgPreviewReady, msgPreviewReady);
      for (MSG posted{}; pending.next(posted);) {
        delete reinterpret_cast<Ready*>(posted.lParam);
      }
      return 0;
    }
    default: return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void PreviewPopup::paint(HDC dc) const {
  const TileBox box{margin, margin, margin + previewWidth, margin + previewHeight};
  RECT text{box.left, box.top, box.right, box.bottom};
  // Uses the UI font when there is one, or else the stock GUI font; the old font is put back after
  // drawing.
  const HGDIOBJ oldFont = SelectObject(dc, uiFonts().normal != nullptr ? uiFonts().normal : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  switch (showing_) {
    case Showing::picture: drawTilePicture(dc, *picture_, box); break;
    case Showing::waiting:
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawTextW(dc, L"\u2026", 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      break;
    case Showing::failed:
      SetTextColor(dc, RGB(0xFF, 0, 0));
      DrawTextW(dc, L"?", 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      break;
    case Showing::nothing: break;
  }
  SelectObject(dc, oldFont);
}

}  // namespace orvicel::win32
