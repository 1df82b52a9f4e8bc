/*
 * Runs the HEXVIEW dialog around a HexLV and a status bar. show() makes the dialog on first use
 * for an owner, and makes it again when the owner changes. It parks the entry in pending_ and
 * sends msgHexLoadEntry, so loadPending picks it up from the dialog's own message path, resets the
 * status, hands the opener to the view, and sets the title and small icon. When the view sends
 * msgHexEntryOpened, entryOpened copies the snapshot's note into the status bar. hide() empties
 * the view but keeps the window, while close() destroys it and forgets the owner and the pending
 * entry.
 */
#include "app/hex_view/win32/hex_view_dialog.h"

#include <shellapi.h>

#include <optional>
#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/hex_view/win32/hex_view_control.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

// Pixels kept between the view and each client edge; initialise and layout both subtract it twice,
// once per side.
constexpr int viewMargin = 2;

HICON smallIconFor(const std::u16string& name, bool folder) {
  SHFILEINFOW info{};
  // SHGFI_USEFILEATTRIBUTES makes the shell choose the icon from the name and the given attribute
  // alone, so the entry need not exist as a file on this machine.
  SHGetFileInfoW(asWide(name.c_str()), folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                 SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
  // Null when the shell gave no icon, since info starts zeroed; otherwise the caller owns the icon
  // and must destroy it.
  return info.hIcon;
}

}  // namespace

// The dialog is this object's, which outlives it.
struct HexViewDialog::Procedure {
  using Slot = BorrowedDialogState<HexViewDialog>;

  // The dialog is tied to self before initialise runs, so every later message reaches the same
  // object.
  static void init(HWND dialog, HexViewDialog& self) { Slot::keep(dialog, self).initialise(dialog); }

  static std::optional<INT_PTR> handle(HWND, HexViewDialog& self, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_SIZE:
        self.layout();
        return TRUE;
      case WM_MOUSEWHEEL:
        // The wheel scrolls the bytes wherever the dialog has the focus.
        SendMessageW(self.view(), WM_MOUSEWHEEL, wParam, lParam);
        return TRUE;
      case msgHexLoadEntry:
        self.loadPending();
        return TRUE;
      case msgHexEntryOpened:
        self.entryOpened();
        return TRUE;
      case WM_COMMAND:
        // Only IDCANCEL acts, and it only hides; the window and its HexLV stay for the next entry.
        if (LOWORD(wParam) == IDCANCEL) self.hide();
        return TRUE;
      default:
        return std::nullopt;
    }
  }
};

void HexViewDialog::initialise(HWND dialog) {
  window_ = dialog;
  // The 800 x 580 size is provisional; the width is checked below and layout() later fits the view
  // to the client area.
  const HWND view = createHexView(GetModuleHandleW(nullptr), dialog, IDC_HEX_VIEW_LIST, viewMargin, viewMargin, 800, 580);
  // Wide enough for whole rows in the font as this system draws it.
  RECT client{};
  RECT frame{};
  GetClientRect(dialog, &client);
  GetWindowRect(dialog, &frame);
  const int wanted = hexViewFullWidth(view) + 2 * viewMargin;
  // The dialog only grows, by the shortfall: a client 700 wide that needs 804 gets a frame 104
  // wider, and the border stays as it is.
  if (wanted > client.right) {
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + wanted - client.right, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Centering happens after resizing, so the final size is centred.
  centerWindow(dialog);
}

HWND HexViewDialog::view() const { return window_ != nullptr ? GetDlgItem(window_, IDC_HEX_VIEW_LIST) : nullptr; }

void HexViewDialog::layout() {
  HWND status = GetDlgItem(window_, IDC_HEX_VIEW_STATUS);
  // A status bar repositions itself on WM_SIZE, so it is moved to the bottom before its height is
  // measured.
  SendMessageW(status, WM_SIZE, 0, 0);
  RECT client{};
  RECT bar{};
  GetClientRect(window_, &client);
  GetWindowRect(status, &bar);
  const int statusHeight = bar.bottom - bar.top;
  // The view fills the area above the status bar: for a client 600 high and a bar 22 high, the
  // view is 600 - 22 - 4 = 574 high.
  MoveWindow(view(), viewMargin, viewMargin, client.right - 2 * viewMargin,
             client.bottom - statusHeight - 2 * viewMargin, TRUE);
}

void HexViewDialog::show(HWND owner, HexViewEntry entry) {
  // A dialog made for another owner is destroyed, so the next one is created over the new owner.
  if (window_ != nullptr && owner_ != owner) close();
  if (window_ == nullptr) {
    owner_ = owner;
    CreateDialogParamW(GetModuleHandleW(nullptr), L"HEXVIEW", owner, dialogProcedure<Procedure, plainDialogTail>,
                       reinterpret_cast<LPARAM>(this));
    // window_ is set only by initialise during creation, so a null here means creation failed and
    // nothing is shown.
    if (window_ == nullptr) {
      owner_ = nullptr;
      return;
    }
  }
  pending_ = std::move(entry);
  // SendMessageW is synchronous, so the entry is loaded before show returns.
  SendMessageW(window_, msgHexLoadEntry, 0, 0);
}

void HexViewDialog::loadPending() {
  HexViewEntry entry = std::move(pending_);
  // pending_ is emptied explicitly rather than left in a moved-from state.
  pending_ = {};
  localizeWindow(window_, u"WINDOW_HEX_VIEW");
  layout();
  // The previous entry's note is cleared; entryOpened fills in the new one once the view has
  // opened the entry.
  SetDlgItemTextW(window_, IDC_HEX_VIEW_STATUS, L"");
  hexViewLoad(view(), std::move(entry.open), entry.blockBytes);
  const std::u16string title = entry.name + u" - " + uiStrings.szOVHexView.data();
  SetWindowTextW(window_, asWide(title.c_str()));
  // The dialog owns titleIcon_, so the previous entry's icon is destroyed before it is replaced.
  if (titleIcon_ != nullptr) DestroyIcon(titleIcon_);
  titleIcon_ = smallIconFor(entry.name, entry.folder);
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(titleIcon_));
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  // Focus goes to the view so the paging keys work at once.
  SetFocus(view());
}

void HexViewDialog::entryOpened() {
  // When there is no snapshot (the view is not a HexLV) the status bar is left as it is.
  if (const std::shared_ptr<const HexViewSnapshot> shown = hexViewSnapshot(view())) {
    SetDlgItemTextW(window_, IDC_HEX_VIEW_STATUS, asWide(shown->note.c_str()));
  }
}

void HexViewDialog::hide() {
  ShowWindow(window_, SW_HIDE);
  // An empty opener makes the view show nothing and let go of the entry.
  hexViewLoad(view(), {}, 0);
  // The icon is detached from the window before it is destroyed.
  SendMessageW(window_, WM_SETICON, ICON_SMALL, 0);
  if (titleIcon_ != nullptr) DestroyIcon(titleIcon_);
  titleIcon_ = nullptr;
}

void HexViewDialog::close() {
  // The window may already be gone, for instance destroyed along with its owner, so it is checked
  // before hiding.
  if (window_ != nullptr && IsWindow(window_)) {
    hide();
    DestroyWindow(window_);
  }
  window_ = nullptr;
  owner_ = nullptr;
  pending_ = {};
}

}  // namespace orvicel::win32
