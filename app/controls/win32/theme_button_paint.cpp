// drawThemeButton: the dialog-side painting of ThemeBtn children.
#include <algorithm>
#include <string>

#include "app/controls/button_look.h"
#include "app/controls/theme_button_layout.h"
#include "app/controls/win32/button_theme.h"
#include "app/controls/win32/control_font.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/controls/win32/theme_button.h"
#include "app/controls/win32/theme_button_state.h"

#include <vsstyle.h>

namespace orvicel::win32 {

namespace {

// A longer label is cut to this many characters when it is read.
constexpr int maxLabelLength = 100;
// Pixels between the edge of the content area and the focus rectangle.
constexpr int focusInset = 3;

struct Label {
  std::wstring text;
  int width = 0;
  int wrappedHeight = 0;
};

// Measures the label twice: first its width on one line, then its height when wrapped to that same
// width. placeButtonContent uses both.
Label measureLabel(HWND button, HDC dc) {
  Label label;
  label.text.resize(maxLabelLength + 1);
  // The string is sized for the longest label plus the terminator, then shrunk to the count
  // GetWindowTextW returns, so it holds no trailing nulls.
  label.text.resize(static_cast<std::size_t>(GetWindowTextW(button, label.text.data(), maxLabelLength + 1)));
  RECT line{};
  DrawTextW(dc, label.text.c_str(), -1, &line, DT_CALCRECT | DT_SINGLELINE);
  label.width = line.right - line.left;
  RECT wrapped{0, 0, label.width, 0};
  DrawTextW(dc, label.text.c_str(), -1, &wrapped, DT_CALCRECT | DT_WORDBREAK);
  label.wrappedHeight = wrapped.bottom - wrapped.top;
  return label;
}

// The hot state is taken from the cursor at paint time, so a repaint queued by the hover tracker
// shows the change.
bool cursorIsOver(HWND button) {
  POINT cursor{};
  return GetCursorPos(&cursor) && WindowFromPoint(cursor) == button;
}

ButtonDrawState drawStateOf(const DRAWITEMSTRUCT& item, const ThemeButtonState* state) {
  ButtonDrawState look;
  look.pressed = (item.itemState & ODS_SELECTED) != 0;
  look.disabled = (item.itemState & ODS_DISABLED) != 0;
  look.hot = cursorIsOver(item.hwndItem);
  // A focused button also draws as the default, as does the dialog's current default button.
  look.defaulted = (item.itemState & ODS_FOCUS) != 0 || (state != nullptr && state->isDefault);
  return look;
}

// The background; returns the rectangle left for the content, and by how
// much the content moves (the classic pressed look sinks by one pixel).
RECT drawBackground(HDC dc, RECT area, const DRAWITEMSTRUCT& item, const ButtonDrawState& look, int* shift) {
  const ButtonTheme& theme = buttonTheme();
  *shift = 0;
  if (theme.themed()) {
    // The face is filled first so that any transparent edges of the themed part show the button
    // face.
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    theme.drawBackground(theme.theme, dc, BP_PUSHBUTTON, static_cast<int>(pushButtonBackgroundState(look)), &area,
                         nullptr);
    return area;
  }
  // In the classic look, a focused button gets a black outer frame, and everything else is drawn
  // one pixel further in.
  if ((item.itemState & ODS_FOCUS) != 0) {
    FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&area, -1, -1);
  }
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  if (look.pressed) {
    FrameRect(dc, &area, GetSysColorBrush(COLOR_BTNSHADOW));
    *shift = 1;
  } else {
    DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (look.hot ? DFCS_HOT : 0));
  }
  return area;
}

void drawPicture(HDC dc, HICON icon, int left, int top, int width, int height) {
  // DST_ICON draws the icon at the given size; with no icon nothing is drawn, although the layout
  // still keeps its place.
  if (icon != nullptr) DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, left, top, width, height, DST_ICON);
}

void drawLabel(HDC dc, const Label& label, RECT textArea, const ButtonDrawState& look) {
  const ButtonTheme& theme = buttonTheme();
  if (theme.themed()) {
    theme.drawText(theme.theme, dc, BP_PUSHBUTTON, static_cast<int>(pushButtonTextState(look)), label.text.c_str(), -1,
                   DT_SINGLELINE | DT_VCENTER | DT_WORDBREAK, 0, &textArea);
    return;
  }
  // Disabled classic text is drawn in the shadow colour.
  SetTextColor(dc, GetSysColor(look.disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  DrawTextW(dc, label.text.c_str(), -1, &textArea, DT_CENTER | DT_WORDBREAK);
}

void paintButton(const DRAWITEMSTRUCT& item) {
  const ThemeButtonState* state = themeButtonState(item.hwndItem);
  const int width = item.rcItem.right - item.rcItem.left;
  const int height = item.rcItem.bottom - item.rcItem.top;
  // An empty item rectangle ends painting before any GDI object is made.
  if (width <= 0 || height <= 0) return;

  // Everything is drawn into a memory bitmap and copied with one BitBlt, so the button never shows
  // half drawn.
  HDC dc = CreateCompatibleDC(item.hDC);
  HBITMAP canvas = CreateCompatibleBitmap(item.hDC, width, height);
  // If either object is missing, whichever one was made is released and nothing is painted.
  if (dc == nullptr || canvas == nullptr) {
    if (canvas != nullptr) DeleteObject(canvas);
    if (dc != nullptr) DeleteDC(dc);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(dc, canvas);
  // The old bitmap and font are kept so they can be selected back before the bitmap and the DC are
  // deleted.
  HGDIOBJ oldFont = SelectObject(dc, fontForControl(item.hwndItem, uiFonts().normal));
  // With a transparent background mode, text does not paint boxes over the themed or classic face.
  SetBkMode(dc, TRANSPARENT);

  const ButtonDrawState look = drawStateOf(item, state);
  int shift = 0;
  // Drawing happens at 0,0 in the bitmap; the offset of rcItem is applied only at the BitBlt.
  const RECT area = drawBackground(dc, RECT{0, 0, width, height}, item, look, &shift);

  const Label label = measureLabel(item.hwndItem, dc);
  ButtonContent content;
  content.buttonWidth = width;
  content.buttonHeight = height;
  // Without a state, the content keeps its starting icon and arrow values, and only the
  // background, label and focus are drawn.
  if (state != nullptr) {
    content.iconWidth = state->iconWidth;
    content.iconHeight = state->iconHeight;
    content.arrow = state->arrow;
  }
  content.textWidth = label.width;
  content.textHeight = label.wrappedHeight;
  const ButtonPlacement placement = placeButtonContent(content);

  if (state != nullptr) {
    drawPicture(dc, look.disabled ? state->disabledIcon : state->icon, placement.iconLeft + shift,
                placement.iconTop + shift, state->iconWidth, state->iconHeight);
    if (state->arrow) {
      drawPicture(dc, buttonTheme().arrow, placement.arrowLeft + shift, placement.arrowTop + shift, buttonArrowSize,
                  buttonArrowSize);
    }
  }
  // The shift moves the icon, arrow and text together: 1 pixel right and down when the classic
  // button is pressed, otherwise 0.
  const RECT textArea{placement.textLeft + shift, placement.textTop + shift,
                      placement.textLeft + shift + label.width, placement.textTop + shift + label.wrappedHeight};
  drawLabel(dc, label, textArea, look);

  // The focus rectangle is drawn only when the button has focus and the system has not set
  // ODS_NOFOCUSRECT, which it sets while keyboard cues are hidden.
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    RECT focus = area;
    InflateRect(&focus, -focusInset, -focusInset);
    DrawFocusRect(dc, &focus);
  }

  BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(canvas);
  DeleteDC(dc);
}

// The dialog's own background, with the brush the dialog chooses.
void eraseDialog(HWND dialog, HDC dc) {
  // Asks the dialog's own procedure for its brush through WM_CTLCOLORDLG; if the answer is null,
  // the button face colour is used.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(dialog)));
  RECT client{};
  GetClientRect(dialog, &client);
  FillRect(dc, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace

INT_PTR drawThemeButton(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Owner-drawn buttons of other classes are left alone, and the answer is 0 either way, so
      // the caller can still handle the message itself.
      if (item != nullptr && item->CtlType == ODT_BUTTON && isThemeButton(item->hwndItem)) {
        paintButton(*item);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      eraseDialog(window, reinterpret_cast<HDC>(wParam));
      // Answering 1 tells the system that the background has been erased.
      return 1;
    case WM_THEMECHANGED:
      // The button theme is opened again after a visual style change, and painting reads it
      // through buttonTheme().
      reopenButtonTheme();
      return 0;
    default:
      return 0;
  }
}

}  // namespace orvicel::win32
