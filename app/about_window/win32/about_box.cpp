/*
 * Shows the modal About dialog. showAboutBox passes the address of the caller's AboutFacts as the
 * dialog's creation parameter. aboutDialogProc hands every message to dialogProcedure along with
 * AboutBox, which names the slot that keeps that pointer, the set-up to run and the message
 * handler. Set-up stores the facts, styles and localizes the controls, fills in the version and
 * link, and centres the picture and the window. The handler paints the background white and closes
 * the box on OK, Cancel, a click on the picture or a click on the dialog's surface; a click on the
 * link runs the facts' openPage.
 */
#include "app/about_window/win32/about_box.h"

#include <optional>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/link_control.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF greyText = RGB(128, 128, 128);

using FactsSlot = BorrowedDialogState<const AboutFacts>;

// The picture moves to the middle of the client width and keeps its top. Its screen rectangle is
// mapped into client coordinates as two points, hence the RECT cast, and then x = (client width -
// picture width) / 2; a client width of 300 and a picture width of 100 give 100.
void centerPictureHorizontally(HWND dialog) {
  HWND picture = GetDlgItem(dialog, IDC_ABOUT_PICTURE);
  RECT client{};
  RECT bounds{};
  GetClientRect(dialog, &client);
  GetWindowRect(picture, &bounds);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bounds), 2);
  const int width = bounds.right - bounds.left;
  SetWindowPos(picture, nullptr, (client.right - width) / 2, bounds.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The facts are kept first so that later messages can reach them. The version and link texts are
// written after localizeWindow, so they are the texts the controls end with. The version line is
// the table's label, a space, then facts.version; "Version" and "5.1" give "Version 5.1".
void initialize(HWND dialog, const AboutFacts& facts) {
  FactsSlot::keep(dialog, facts);
  applyUiFontToChildren(dialog);
  setDialogButtonIcon(dialog, IDOK, ButtonIcon::ok);
  localizeWindow(dialog, u"WINDOW_ABOUT");
  linkControlSetBackground(GetDlgItem(dialog, IDC_ABOUT_LINK), white);
  const std::u16string versionLine = std::u16string(uiStrings.szVersion.data()) + u" " + facts.version;
  SetDlgItemTextW(dialog, IDC_ABOUT_VERSION, asWide(versionLine.c_str()));
  SetDlgItemTextW(dialog, IDC_ABOUT_LINK, asWide(facts.productPage.c_str()));
  centerPictureHorizontally(dialog);
  centerWindow(dialog);
}

// Does nothing when no facts are kept or openPage is empty, which leaves the link inert.
void openProductPage(HWND dialog) {
  const AboutFacts* facts = FactsSlot::of(dialog);
  if (facts != nullptr && facts->openPage) facts->openPage(dialog, facts->productPage);
}

// This is a stock brush owned by the system, so it can be handed to the dialog on every message
// and is never deleted.
HBRUSH whiteBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

// Any other id gives nullopt, which leaves that command unhandled here.
std::optional<INT_PTR> onCommand(HWND dialog, int id, int notice) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case IDC_ABOUT_LINK:
      openProductPage(dialog);
      return TRUE;
    case IDC_ABOUT_PICTURE:
      // A click on the picture closes the box, as one anywhere else does.
      if (notice == STN_CLICKED) EndDialog(dialog, 0);
      return TRUE;
    default:
      return std::nullopt;
  }
}

struct AboutBox {
  using Slot = FactsSlot;
  static constexpr auto init = initialize;

  static std::optional<INT_PTR> handle(HWND dialog, const AboutFacts&, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
      case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(whiteBrush());
      case WM_CTLCOLORSTATIC:
        SetTextColor(reinterpret_cast<HDC>(wParam), greyText);
        SetBkColor(reinterpret_cast<HDC>(wParam), white);
        return reinterpret_cast<INT_PTR>(whiteBrush());
      case WM_LBUTTONDOWN:
        EndDialog(dialog, 0);
        return TRUE;
      case WM_COMMAND:
        return onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      default:
        return std::nullopt;
    }
  }
};

}  // namespace

// DialogBoxParamW is modal and returns only after EndDialog, so the borrowed facts outlive the
// dialog that points at them.
void showAboutBox(HWND owner, const AboutFacts& facts) {
  DialogBoxParamW(GetModuleHandleW(nullptr), aboutDialogName, owner, aboutDialogProc, reinterpret_cast<LPARAM>(&facts));
}

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<AboutBox, paintDialogButtons>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
