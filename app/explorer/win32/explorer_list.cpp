/*
 * Runs the explorer's file list over the current Listing: the control is given a row count and
 * asks for each cell's text, icon and check state through LVN_GETDISPINFOW, while custom draw
 * colours the rows and paints the rating column's stars. A column click sorts into a new listing
 * that replaces the shown one. Clicks on a check box and the space bar toggle a row's check. A
 * subclass procedure turns typed characters into a type-ahead search and Backspace into the Back
 * command. Each handler reads the current listing again and ignores rows beyond its size.
 */
#include <algorithm>
#include <new>
#include <numeric>
#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/explorer/cell_texts.h"
#include "app/explorer/check_marks.h"
#include "app/explorer/entry_color.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/win32/explorer_session.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/layout/win32/shell_icons.h"
#include "filesystems/store/scan_entry_codes.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

// The rating column's index in columns; its cells are painted by hand with the star strip, at most
// 80 by 16 pixels.
constexpr int ratingColumn = 4;
constexpr int starsWidth = 80;
constexpr int starsHeight = 16;
// Each typed character restarts the type-ahead timer with this delay.
constexpr UINT typeAheadMs = 1000;

struct ColumnSpec {
  const char16_t* title;
  int width;
  ListColumn column;
};

// This order fixes the subitem indexes that sortColumnOf, columnOf and ratingColumn assume: name
// 0, size 1, type 2, date 3, rating 4.
constexpr ColumnSpec columns[] = {{u"File name", 146, ListColumn::name},
                                  {u"Size", 50, ListColumn::size},
                                  {u"Type", 52, ListColumn::type},
                                  {u"Date", 102, ListColumn::date},
                                  {u"Rating (integrity)", 90, ListColumn::rating}};

// Any index outside 1 to 4, 0 included, sorts by name.
SortColumn sortColumnOf(int column) {
  switch (column) {
    case 1: return SortColumn::size;
    case 2: return SortColumn::type;
    case 3: return SortColumn::date;
    case 4: return SortColumn::rating;
    default: return SortColumn::name;
  }
}

int columnOf(SortColumn column) {
  switch (column) {
    case SortColumn::size: return 1;
    case SortColumn::type: return 2;
    case SortColumn::date: return 3;
    case SortColumn::rating: return 4;
    default: return 0;
  }
}

void copyText(std::u16string_view text, LPWSTR out, int capacity) {
  if (out == nullptr || capacity <= 0) return;
  // Leaves room for the terminating zero: with capacity 5, "Document" copies "Docu" and puts the
  // zero at out[4].
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
  std::copy_n(text.data(), count, reinterpret_cast<char16_t*>(out));
  out[count] = 0;
}

}  // namespace

std::shared_ptr<const Listing> ExplorerSession::currentListing() const { return listing.current(); }

std::optional<std::size_t> ExplorerSession::focusedRow() const {
  // Searching from -1 covers every row; -1 back means no row has the focus.
  const int row = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
  if (row < 0) return std::nullopt;
  return static_cast<std::size_t>(row);
}

void ExplorerSession::setupList() {
  ListView_SetExtendedListViewStyle(list, LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | LVS_EX_SUBITEMIMAGES |
                                              LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  // The check marks are the rows' own, not the list's.
  ListView_SetCallbackMask(list, LVIS_STATEIMAGEMASK);
  if (uiResources().systemLists.small != nullptr) {
    ListView_SetImageList(list, uiResources().systemLists.small, LVSIL_SMALL);
  }
  for (std::size_t i = 0; i < std::size(columns); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = columns[i].width;
    column.pszText = const_cast<LPWSTR>(asWide(columns[i].title));
    ListView_InsertColumn(list, static_cast<int>(i), &column);
  }
  // The list starts marked as sorted ascending by name.
  setSortArrow(list, 0, true);
  // The session's pointer goes in as subclass data, which listProc reads back on every message.
  SetWindowSubclass(list, listProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void ExplorerSession::showListing(bool keepFocus) {
  const std::shared_ptr<const Listing> shown = currentListing();
  const int count = shown ? static_cast<int>(shown->size()) : 0;
  if (keepFocus) {
    const std::optional<std::size_t> focused = focusedRow();
    // The focused row is kept only if it still exists: with 10 rows, a focus on row 12 passes -1
    // instead.
    listViewSetCount(list, count, focused && static_cast<int>(*focused) < count ? static_cast<int>(*focused) : -1);
  } else {
    // Otherwise the first row is focused, selected and scrolled into view; an empty listing gets
    // only the zero count.
    ListView_SetItemCountEx(list, count, 0);
    if (count > 0) {
      ListView_SetItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
      ListView_EnsureVisible(list, 0, FALSE);
    }
  }
  InvalidateRect(list, nullptr, FALSE);
}

void ExplorerSession::toggleCheck(std::size_t row) {
  const std::shared_ptr<const Listing> shown = currentListing();
  // Rows past the listing's end and rows that take no check are ignored; the check is kept in the
  // listing, and only that row is redrawn.
  if (!shown || row >= shown->size() || !rowTakesCheck(shown->record(row))) return;
  shown->setChecked(row, !shown->checked(row));
  ListView_RedrawItems(list, static_cast<int>(row), static_cast<int>(row));
}

void ExplorerSession::sortByColumn(int column) {
  const std::shared_ptr<const Listing> shown = currentListing();
  if (!shown || listingRunning()) return;
  const SortChoice before = sorting.current();
  // clickColumn picks the next column and state from the current choice; relist means the folder
  // is listed again rather than sorted here.
  const ColumnClick click = clickColumn(before.column, before.state, sortColumnOf(column), false);
  std::shared_ptr<const Listing> sorted;
  if (!click.relist) {
    // The sorted copy of millions of rows may not fit a 32-bit address
    // space: the list then stays as it was, arrows and all.
    try {
      sorted = sortedListing(*shown, click.column, click.state);
    } catch (const std::bad_alloc&) {
      warnOutOfMemory();
      return;
    }
  }
  // The choice and the arrows change only once the sorted copy exists, so a failed allocation
  // leaves both as they were.
  sorting.choose({click.column, click.state});
  if (click.state == SortState::unsorted) {
    clearSortArrows(list);
  } else {
    setSortArrow(list, columnOf(click.column), click.state == SortState::ascending);
  }
  if (click.relist) {
    // A relisting builds the listing anew, so the empty sorted pointer is not used.
    refreshCurrentFolder();
    return;
  }
  listing.replace(std::move(sorted));
  InvalidateRect(list, nullptr, FALSE);
}

LRESULT ExplorerSession::listNotify(NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
      const std::shared_ptr<const Listing> shown = currentListing();
      // The control may ask for a row the current listing no longer has; nothing is filled in
      // then.
      if (!shown || info->item.iItem < 0 || static_cast<std::size_t>(info->item.iItem) >= shown->size()) return 0;
      const auto row = static_cast<std::size_t>(info->item.iItem);
      const ScanEntry& record = shown->record(row);
      const int subItem = info->item.iSubItem;
      if ((info->item.mask & LVIF_TEXT) != 0 && subItem >= 0 && subItem < static_cast<int>(std::size(columns))) {
        const ListColumn column = columns[subItem].column;
        if (column == ListColumn::name) {
          copyText(shown->name(row), info->item.pszText, info->item.cchTextMax);
        } else if (column != ListColumn::rating) {
          copyText(cellText(*shown, row, column), info->item.pszText, info->item.cchTextMax);
        }
      }
      if (subItem == 0 && (info->item.mask & LVIF_IMAGE) != 0) {
        // Folders, and entries whose kind is entryKindDotRecord or above, take the shell's folder
        // icon; the others take the icon for their name.
        const bool folder = (record.attribute & attributeFolder) != 0 || record.kind >= entryKindDotRecord;
        info->item.iImage = folder ? shellIconIndex(u"FOLDER", FILE_ATTRIBUTE_DIRECTORY)
                                   : shellIconIndex(shown->name(row), FILE_ATTRIBUTE_NORMAL);
      }
      if (subItem == 0 && (info->item.mask & LVIF_STATE) != 0) {
        info->item.stateMask = LVIS_STATEIMAGEMASK;
        // State image 1 is an unchecked box and 2 a checked one; a row that takes no check gets 0,
        // no box.
        info->item.state = rowTakesCheck(record) ? INDEXTOSTATEIMAGEMASK(shown->checked(row) ? 2 : 1) : 0;
      }
      return 0;
    }
    case NM_CUSTOMDRAW: {
      auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
      switch (draw->nmcd.dwDrawStage) {
        // Item notifications, and from them subitem notifications, give each row its colour and
        // the rating cell its stars.
        case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: {
          const std::shared_ptr<const Listing> shown = currentListing();
          const auto row = static_cast<std::size_t>(draw->nmcd.dwItemSpec);
          if (shown && row < shown->size()) {
            draw->clrText = entryColor(shown->record(row), shown->name(row), shown->family(), displayColors());
          }
          return CDRF_NOTIFYSUBITEMDRAW;
        }
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
          if (draw->iSubItem != ratingColumn) return CDRF_DODEFAULT;
          const std::shared_ptr<const Listing> shown = currentListing();
          const auto row = static_cast<std::size_t>(draw->nmcd.dwItemSpec);
          if (!shown || row >= shown->size()) return CDRF_DODEFAULT;
          RECT cell{};
          ListView_GetSubItemRect(list, static_cast<int>(row), ratingColumn, LVIR_BOUNDS, &cell);
          // The cell is cleared first, because CDRF_SKIPDEFAULT leaves all of its painting to this
          // code.
          FillRect(draw->nmcd.hdc, &cell, GetSysColorBrush(COLOR_WINDOW));
          const std::optional<int> stars = ratingStarIndex(shown->record(row), shown->family());
          HIMAGELIST strip = uiResources().strips.stars;
          if (stars && strip != nullptr) {
            // The stars sit 5 pixels in and shrink with the cell: a 60-pixel cell draws 55 pixels
            // of the 80-pixel strip, and a cell under 5 pixels wide draws nothing.
            const int width = std::min<int>(starsWidth, cell.right - cell.left - 5);
            ImageList_DrawEx(strip, *stars, draw->nmcd.hdc, cell.left + 5, cell.top + 1, std::max(width, 0),
                             starsHeight, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
          }
          return CDRF_SKIPDEFAULT;
        }
        default: return CDRF_DODEFAULT;
      }
    }
    case LVN_COLUMNCLICK: sortByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem); return 0;
    case NM_CLICK: {
      LVHITTESTINFO hit{};
      hit.pt = reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction;
      // Only a click on the check box toggles the check.
      if (ListView_SubItemHitTest(list, &hit) >= 0 && (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
        toggleCheck(static_cast<std::size_t>(hit.iItem));
      }
      return 0;
    }
    case NM_DBLCLK: {
      const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
      // No row is opened while a listing is under way.
      if (row >= 0 && !listingRunning()) openRow(static_cast<std::size_t>(row));
      return 0;
    }
    default: return 0;
  }
}

LRESULT CALLBACK ExplorerSession::listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR data) {
  auto* session = reinterpret_cast<ExplorerSession*>(data);
  switch (message) {
    case WM_GETDLGCODE:
      // Enter reaches the explorer as IDOK; every other key stays here.
      return DefSubclassProc(list, message, wParam, lParam) | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      // While a type-ahead word runs, space and Backspace go on to the default handling; otherwise
      // space toggles the focused row and Backspace goes back when the history allows.
      if (wParam == VK_SPACE && !session->typeAhead.running()) {
        if (const std::optional<std::size_t> row = session->focusedRow()) session->toggleCheck(*row);
        return 0;
      }
      if (wParam == VK_BACK && !session->typeAhead.running()) {
        if (session->history.canGoBack()) SendMessageW(session->window, WM_COMMAND, CMD_BACK, 0);
        return 0;
      }
      break;
    case WM_CHAR: {
      const auto character = static_cast<char16_t>(wParam);
      const std::shared_ptr<const Listing> shown = session->currentListing();
      // Control characters, and characters typeAhead does not take (it is told whether a listing
      // is under way), are swallowed without moving the focus.
      if (character < u' ' || !shown || !session->typeAhead.takes(character, !session->listingRunning())) return 0;
      SetTimer(session->window, typeAheadTimer, typeAheadMs, nullptr);
      const std::optional<std::size_t> focused = session->focusedRow();
      const std::optional<std::size_t> match =
          session->typeAhead.type(character, *shown, focused ? static_cast<std::int64_t>(*focused) : -1);
      if (match) {
        // Clears focus and selection from all rows (-1) before marking the match, so a single row
        // ends up selected.
        ListView_SetItemState(list, -1, 0, LVIS_FOCUSED | LVIS_SELECTED);
        ListView_SetItemState(list, static_cast<int>(*match), LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        ListView_EnsureVisible(list, static_cast<int>(*match), FALSE);
      }
      return 0;
    }
    default: break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace orvicel::win32
