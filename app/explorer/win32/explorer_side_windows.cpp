/*
 * Creates, relocalizes, moves and destroys the explorer's side windows, and shows or hides them on
 * request. The reading dialogs are built after the error host is attached to the explorer window,
 * and their two dialog handles are cached for the message loop. The show, hide, move, enable and
 * relocalize methods each check their handle first, so calls made before creation or after destroy
 * do nothing.
 */
#include "app/explorer/win32/explorer_side_windows.h"

#include <commctrl.h>

#include <utility>

#include "app/display_filter/win32/display_filter_dialog.h"
#include "app/explorer/win32/please_wait_dialog.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {

void ExplorerSideWindows::createReadingDialogs(HINSTANCE instance, HWND window) {
  // The host learns its owner window before the dialogs, which are constructed with a pointer to
  // the host, exist.
  readErrors_.attach(window);
  readingDialogs_.emplace(instance, window, ReadErrorWindow::explorer, &readErrors_);
  readErrorDialog_ = readingDialogs_->readErrorDialog();
  deviceWaitDialog_ = readingDialogs_->deviceWaitDialog();
}

void ExplorerSideWindows::createListingWindows(HINSTANCE instance, HWND window, HWND list, std::function<void()> cancel,
                                               DisplayFilterHost& host, bool ntfsVolume) {
  pleaseWait_ = createPleaseWaitDialog(instance, list, std::move(cancel));
  displayFilter_ = createDisplayFilterDialog(instance, window, host, ntfsVolume);
}

void ExplorerSideWindows::destroy() {
  if (displayFilter_ != nullptr) DestroyWindow(displayFilter_);
  if (pleaseWait_ != nullptr) DestroyWindow(pleaseWait_);
  // The cached handles are cleared before the dialogs object is reset, so the references handed to
  // the message loop read null from then on.
  readErrorDialog_ = nullptr;
  deviceWaitDialog_ = nullptr;
  readingDialogs_.reset();
  // Nulled after destroying, so a second destroy, or a later show, finds nothing to act on.
  displayFilter_ = nullptr;
  pleaseWait_ = nullptr;
}

void ExplorerSideWindows::relocalize() const {
  if (pleaseWait_ != nullptr) localizeWindow(pleaseWait_, u"WINDOW_PLEASE_WAIT");
  if (displayFilter_ != nullptr) relocalizeDisplayFilterDialog(displayFilter_);
  if (readingDialogs_) readingDialogs_->relocalize();
}

void ExplorerSideWindows::explorerMoved(HWND window) {
  // A minimised explorer sits off the screen: the popups wait where they
  // are for it to come back.
  RECT box{};
  if (IsIconic(window) || !GetWindowRect(window, &box)) return;
  // The follower reports how far the corner moved since the last call. No shift, or a zero shift,
  // leaves the filter where it is.
  const std::optional<PopupShift> shift = popupsFollow_.explorerMoved({box.left, box.top, box.right, box.bottom});
  RECT at{};
  if (!shift || *shift == PopupShift{} || displayFilter_ == nullptr || !GetWindowRect(displayFilter_, &at)) return;
  // Only the position changes; size, Z order and activation stay as they are.
  SetWindowPos(displayFilter_, nullptr, at.left + shift->dx, at.top + shift->dy, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ExplorerSideWindows::showPleaseWait() const {
  if (pleaseWait_ == nullptr) return;
  // Centred each time it is shown, and shown without activation so the focus stays in the
  // explorer.
  centerWindow(pleaseWait_);
  ShowWindow(pleaseWait_, SW_SHOWNOACTIVATE);
}

void ExplorerSideWindows::hidePleaseWait() const {
  if (pleaseWait_ != nullptr) ShowWindow(pleaseWait_, SW_HIDE);
}

void ExplorerSideWindows::showListingPercent(std::uint32_t percent) const {
  if (pleaseWait_ != nullptr) SendDlgItemMessageW(pleaseWait_, IDC_PLEASE_WAIT_PROGRESS, PBM_SETPOS, percent, 0);
}

void ExplorerSideWindows::toggleDisplayFilter(HWND window) const {
  if (displayFilter_ == nullptr) return;
  // The new state is the opposite of the current visibility, and the menu's check mark is set to
  // match it.
  const bool show = !IsWindowVisible(displayFilter_);
  ShowWindow(displayFilter_, show ? SW_SHOW : SW_HIDE);
  CheckMenuItem(GetMenu(window), CMD_DISPLAY_FILTER, show ? MF_CHECKED : MF_UNCHECKED);
}

bool ExplorerSideWindows::displayFilterShown() const {
  return displayFilter_ != nullptr && IsWindowVisible(displayFilter_);
}

void ExplorerSideWindows::enableDisplayFilter(bool enabled) const {
  if (displayFilter_ != nullptr) EnableWindow(displayFilter_, enabled ? TRUE : FALSE);
}

DisplayFilterValue ExplorerSideWindows::displayFilterValue() const { return readDisplayFilter(displayFilter_); }

}  // namespace orvicel::win32
