/*
 * Wraps list view and header messages. It fits column widths to the client area or to content, and
 * keeps the selection when a virtual list's item count changes. It also does hit tests, and
 * converts UTF-16 views into terminated wide strings for items and titles. Sort marks are drawn
 * either by the header itself or with the program's bitmaps, depending on the common-controls
 * version.
 */
#include "app/layout/win32/list_view_helpers.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <string>

#include "app/layout/column_titles.h"

namespace orvicel::win32 {
namespace {

constexpr int fitMinimum = 100;
constexpr WORD ascendingArrowBitmap = 1111;
constexpr WORD descendingArrowBitmap = 1112;

int columnWidth(HWND list, int column) {
  return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

HWND headerOf(HWND list) { return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)); }

HBITMAP loadArrowBitmap(WORD resource) {
  return static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
}

// Reads the current format first so that only the four sort and bitmap flags change; mark 0 with a
// null bitmap removes any mark.
void setHeaderMark(HWND header, int column, int mark, HBITMAP bitmap) {
  HDITEMW item{};
  item.mask = HDI_FORMAT | HDI_BITMAP;
  if (!Header_GetItem(header, column, &item)) return;
  item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN | HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
  item.fmt |= mark;
  item.hbm = bitmap;
  Header_SetItem(header, column, &item);
}

// Example: a client width of 600 with other columns of 150 and 200 leaves 250, which is set; had
// they been 300 and 250, the 50 left would keep the column as it is.
void fitColumnInto(HWND list, int column, int columnCount, int clientWidth) {
  int width = clientWidth;
  for (int i = 0; i < columnCount; ++i) {
    if (i != column) width -= columnWidth(list, i);
  }
  if (width > fitMinimum) SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

}  // namespace

void listViewFitColumn(HWND list, int column, int columnCount) {
  RECT client{};
  GetClientRect(list, &client);
  fitColumnInto(list, column, columnCount, client.right);
}

void listViewFitColumnBesideScrollBar(HWND list, int column, int columnCount) {
  RECT client{};
  GetClientRect(list, &client);
  const bool scrollBarShown = (GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) != 0;
  // Without WS_VSCROLL the bar's width is taken off now, so the width already allows for the bar
  // when it appears.
  fitColumnInto(list, column, columnCount, client.right - (scrollBarShown ? 0 : GetSystemMetrics(SM_CXVSCROLL)));
}

void listViewWidenToContent(HWND list, int column) {
  // The width before autosizing lets a narrower result be undone: a column of 120 that
  // LVSCW_AUTOSIZE_USEHEADER makes 80 goes back to 120.
  const int before = columnWidth(list, column);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), LVSCW_AUTOSIZE_USEHEADER);
  if (columnWidth(list, column) < before) {
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(before, 0));
  }
}

int listViewColumnsWidth(HWND list, int count) {
  int width = 0;
  for (int i = 0; i < count; ++i) width += columnWidth(list, i);
  return width;
}

void listViewSetCount(HWND list, int count, int selected) {
  // The item's selection and focus are dropped before the count changes and set again afterwards,
  // so it ends selected and focused under the new count.
  if (selected >= 0) ListView_SetItemState(list, selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
  SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOSCROLL);
  if (selected >= 0) {
    ListView_SetItemState(list, selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

int listViewHitTestCursor(HWND list) {
  LVHITTESTINFO hit{};
  // The cursor comes in screen coordinates, while LVM_HITTEST wants the list's client coordinates.
  GetCursorPos(&hit.pt);
  ScreenToClient(list, &hit.pt);
  return static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

bool listViewCursorOnItem(HWND list) { return listViewHitTestCursor(list) >= 0; }

LPARAM listViewItemParam(HWND list, int item) {
  LVITEMW record{};
  record.mask = LVIF_PARAM;
  record.iItem = item;
  if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record))) return -1;
  return record.lParam;
}

int listViewInsertItem(HWND list, int index, std::u16string_view text, int image) {
  // The text is widened element by element into a terminated wide string because pszText needs
  // one; the string lives until the message returns.
  std::wstring copy(text.begin(), text.end());
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = copy.data();
  item.iImage = image;
  return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void setListColumns(HWND list, std::u16string_view titles) {
  int column = 0;
  for (const std::u16string_view title : splitColumnTitles(titles)) {
    std::wstring copy(title.begin(), title.end());
    LVCOLUMNW record{};
    // Only the text is set, so each column keeps its width and format.
    record.mask = LVCF_TEXT;
    record.pszText = copy.data();
    SendMessageW(list, LVM_SETCOLUMNW, static_cast<WPARAM>(column++), reinterpret_cast<LPARAM>(&record));
  }
}

void setListWatermark(HWND list, HBITMAP bitmap) {
  LVBKIMAGEW image{};
  image.ulFlags = LVBKIF_TYPE_WATERMARK | LVBKIF_FLAG_ALPHABLEND;
  image.hbm = bitmap;
  image.xOffsetPercent = 50;
  image.yOffsetPercent = 50;
  SendMessageW(list, LVM_SETBKIMAGEW, 0, reinterpret_cast<LPARAM>(&image));
}

void clearSortArrows(HWND list) {
  const HWND header = headerOf(list);
  const int count = Header_GetItemCount(header);
  for (int i = 0; i < count; ++i) setHeaderMark(header, i, 0, nullptr);
}

void setSortArrow(HWND list, int column, bool ascending) {
  const HWND header = headerOf(list);
  const int count = Header_GetItemCount(header);
  // Asked once before the loop; every column other than the chosen one loses its mark.
  const bool v6 = isCommonControlsV6();
  for (int i = 0; i < count; ++i) {
    if (i != column) {
      setHeaderMark(header, i, 0, nullptr);
    } else if (v6) {
      setHeaderMark(header, i, ascending ? HDF_SORTUP : HDF_SORTDOWN, nullptr);
    } else {
      setHeaderMark(header, i, HDF_BITMAP | HDF_BITMAP_ON_RIGHT, sortArrowBitmap(ascending));
    }
  }
}

HBITMAP sortArrowBitmap(bool ascending) {
  // Both bitmaps are loaded on the first call, whichever direction it asks for.
  static const HBITMAP up = loadArrowBitmap(ascendingArrowBitmap);
  static const HBITMAP down = loadArrowBitmap(descendingArrowBitmap);
  return ascending ? up : down;
}

bool isCommonControlsV6() {
  static const bool v6 = [] {
    // A process whose manifest asks for the common controls gets comctl32
    // from the side-by-side assembly, which is version 6; Wine's reports
    // 5.81 from DllGetVersion even then, so the binding is asked first.
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof(redirection);
    if (FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                 &redirection)) {
      return true;
    }
    // Used when the manifest does not redirect comctl32: the loaded module is asked for its
    // version and released again, so the check holds no reference.
    const HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    if (comctl == nullptr) return false;
    const auto getVersion =
        reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(GetProcAddress(comctl, "DllGetVersion")));
    DLLVERSIONINFO version{};
    version.cbSize = sizeof(version);
    // A missing DllGetVersion or a failed call counts as older than 6.
    const bool major6 = getVersion != nullptr && SUCCEEDED(getVersion(&version)) && version.dwMajorVersion >= 6;
    FreeLibrary(comctl);
    return major6;
  }();
  return v6;
}

}  // namespace orvicel::win32
