/*
 * Wraps message sends to edits, toolbars, tab controls, menus and progress bars, turning char16_t
 * texts into the wide strings Win32 takes.
 */
#include "app/layout/win32/control_helpers.h"

#include <commctrl.h>

#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/layout/column_titles.h"
#include "app/layout/progress_and_shades.h"

namespace orvicel::win32 {

void appendLogLine(HWND edit, std::u16string_view text) {
  std::wstring line = GetWindowTextLengthW(edit) > 0 ? L"\r\n" : L"";
  line.append(text.begin(), text.end());
  // The empty selection at the end makes EM_REPLACESEL append; FALSE keeps the insert out of undo.
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit));
  EnableWindow(edit, FALSE);
  SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  EnableWindow(edit, TRUE);
}

void setEditReadOnly(HWND edit) { SendMessageW(edit, EM_SETREADONLY, TRUE, 0); }

bool toolbarAddButton(HWND toolbar, int bitmapIndex, int commandId, BYTE state, BYTE style, INT_PTR string) {
  TBBUTTON button{};
  button.iBitmap = bitmapIndex;
  button.idCommand = commandId;
  button.fsState = state;
  button.fsStyle = style;
  button.iString = string;
  // One button is added, and a zero reply means it was not.
  return SendMessageW(toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button)) != 0;
}

bool toolbarSetButtonWidth(HWND toolbar, int commandId, int width) {
  TBBUTTONINFOW info{};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_SIZE;
  // TBBUTTONINFOW holds the width as a WORD, so values past 65535 wrap.
  info.cx = static_cast<WORD>(width);
  // Without TBIF_BYINDEX, the button is found by its command id.
  return SendMessageW(toolbar, TB_SETBUTTONINFOW, static_cast<WPARAM>(commandId), reinterpret_cast<LPARAM>(&info)) != 0;
}

void setTabCaptions(HWND tab, std::u16string_view captions) {
  int index = 0;
  for (const std::u16string_view caption : splitColumnTitles(captions)) {
    // The views from splitColumnTitles are not NUL-ended, so each is copied into a writable string
    // for pszText.
    std::wstring copy(caption.begin(), caption.end());
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = copy.data();
    // A caption for a tab that does not exist goes to a missing index, and the reply is not
    // checked.
    SendMessageW(tab, TCM_SETITEMW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
  }
}

void setDefaultMenuItem(HMENU menu, UINT commandId) {
  MENUITEMINFOW item{};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_STATE;
  // MIIM_STATE sets the whole state, so a checked or greyed item loses that when it becomes the
  // default.
  item.fState = MFS_DEFAULT;
  SetMenuItemInfoW(menu, commandId, FALSE, &item);
}

void setMenuItemText(HMENU menu, UINT commandId, const char16_t* text) {
  MENUITEMINFOW item{};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_STRING;
  // dwTypeData is a non-const pointer; with MIIM_STRING the text is only read and copied.
  item.dwTypeData = const_cast<LPWSTR>(asWide(text));
  SetMenuItemInfoW(menu, commandId, FALSE, &item);
}

void setProgressPercent(HWND bar, std::uint64_t done, int& lastPosition, std::uint64_t total) {
  const auto percent = progressPercent(done, total);
  // A total of 0 leaves the bar alone, and an unchanged percentage sends nothing: 500 of 2000
  // gives 25 once.
  if (!percent || *percent == lastPosition) return;
  lastPosition = *percent;
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(*percent), 0);
}

}  // namespace orvicel::win32
