/*
 * Runs the explorer's file list as an owner-data list view: cell texts, pictures and check states
 * are pulled from the shown listing on demand in displayInfo, and the rating column is painted as
 * stars in customDraw. Folder listings are built on a worker: startListing stamps each with a
 * generation number and a shared stop flag, the worker posts its outcome back to the window, and
 * listingDone drops any outcome that is not the newest. Column clicks either swap in a sorted copy
 * or ask the host to list the folder again. attach must run first, since it sets the window
 * handles, the pictures and the key subclass that drives Space, Backspace and type-ahead.
 */
#include "app/explorer/win32/explorer_list_pane.h"

#include <algorithm>
#include <array>
#include <new>
#include <functional>
#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/explorer/cell_texts.h"
#include "app/explorer/check_marks.h"
#include "app/explorer/entry_color.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/list_columns.h"
#include "app/explorer/row_commands.h"
#include "app/explorer/row_pictures.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/list_view_helpers.h"
#include "filesystems/store/scan_entry_codes.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

// Sub-item index that customDraw paints as stars instead of text; it matches
// columnOf(SortColumn::rating).
constexpr int ratingColumn = 4;
// What a header's sort arrow takes beside the title.
constexpr int headerArrowRoom = 18;
// Header titles longer than this buffer come back cut short, so their width is measured from the
// cut text.
constexpr int titleCapacity = 128;
constexpr int starsHeight = 16;
// The timer is set again with the same id on every typed character, so a run ends this long after
// the last key, not the first.
constexpr UINT typeAheadMs = 1000;

// Maps a clicked column to its sort key; any index other than 1 to 4, including 0, sorts by name.
// columnOf is its inverse, so the arrow lands on the clicked column.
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

// Copies at most capacity - 1 units and always terminates. For example, capacity 5 and text
// "document" gives "docu" plus 0. A null buffer or a capacity of zero or less writes nothing.
void copyText(std::u16string_view text, LPWSTR out, int capacity) {
  if (out == nullptr || capacity <= 0) return;
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
  std::copy_n(text.data(), count, reinterpret_cast<char16_t*>(out));
  out[count] = 0;
}

// Tells the window how far a listing has come, the newest percentage
// waiting in the mailbox.
class PostingListingProgress final : public ListingProgress {
 public:
  // The posted message carries no value; the window reads the newest percentage back with
  // takeListingPercent.
  PostingListingProgress(HWND window, LatestValueMailbox& mailbox) : window_(window), mailbox_(mailbox) {}
  void percentDone(std::uint32_t percent) override {
    if (mailbox_.put(percent)) PostMessageW(window_, msgListingProgress, 0, 0);
  }

 private:
  HWND window_;
  LatestValueMailbox& mailbox_;
};

}  // namespace

// Holds references only: the volume, workers and host must outlive the pane. A running listing's
// task also reaches the pane's mailbox and volume through this.
ExplorerListPane::ExplorerListPane(ExploredVolume& explored, WorkerThreads& workers, ExplorerListHost& host)
    : explored_(explored), workers_(workers), host_(host) {}

void ExplorerListPane::attach(HWND window, HWND list) {
  window_ = window;
  list_ = list;
  // Only the name column has pictures: with sub-item images a list view
  // would draw one in every cell of the row.
  ListView_SetExtendedListViewStyle(list_, LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT |
                                               LVS_EX_CHECKBOXES);
  // The check marks are the rows' own, not the list's.
  ListView_SetCallbackMask(list_, LVIS_STATEIMAGEMASK);
  if (uiResources().systemLists.small != nullptr) {
    ListView_SetImageList(list_, uiResources().systemLists.small, LVSIL_SMALL);
  }
  // Built here rather than in the constructor because it needs the window handle, which is only
  // known now.
  pictures_.emplace(window_, u'\0');
  // The dialog's font and the screen's DPI decide the widths.
  RECT baseUnit{0, 0, 4, 0};
  // Four horizontal dialog units map to one dialog base unit in pixels. If mapping fails, the
  // reference value stands in, so widths still scale.
  const int baseUnitX = MapDialogRect(window_, &baseUnit) ? baseUnit.right : referenceBaseUnitX;
  for (std::size_t i = 0; i < listColumns.size(); ++i) {
    const ListColumnSpec& spec = listColumns[i];
    std::optional<int> widestTextWidth;
    // Measured with the list's own font; columns without a widest text get nullopt and
    // listColumnWidth sizes them from the base unit alone.
    if (spec.widestText != nullptr) widestTextWidth = ListView_GetStringWidth(list_, asWide(spec.widestText));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = listColumnWidth(spec, {.baseUnitX = baseUnitX, .widestTextWidth = widestTextWidth});
    column.pszText = const_cast<LPWSTR>(asWide(spec.title));
    ListView_InsertColumn(list_, static_cast<int>(i), &column);
  }
  // Name ascending is shown until the first listing picks its order through showSortArrows.
  setSortArrow(list_, 0, true);
  // listProc casts the data value back to this pane, so the pane must keep its address while the
  // list exists.
  SetWindowSubclass(list_, listProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

// Only widens a column, never narrows one. For example, a title 60 px wide needs 60 +
// cellTextMargins + 18; a column narrower than that is set to it. A column whose title cannot be
// read is left alone.
void ExplorerListPane::fitColumnsToTitles() const {
  const HWND header = ListView_GetHeader(list_);
  for (int column = 0; column < static_cast<int>(listColumns.size()); ++column) {
    std::array<wchar_t, titleCapacity> title{};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = title.data();
    item.cchTextMax = titleCapacity;
    if (!Header_GetItem(header, column, &item)) continue;
    const int needed = ListView_GetStringWidth(list_, title.data()) + cellTextMargins + headerArrowRoom;
    if (ListView_GetColumnWidth(list_, column) < needed) ListView_SetColumnWidth(list_, column, needed);
  }
}

bool ExplorerListPane::startListing(ListingRequest requestIn, bool bigListFolder) {
  // The old listing's task keeps its own copy of the old flag, so raising it here stops that task,
  // and making a new flag below cannot undo the stop.
  cancelListing();
  cancelListing_ = std::make_shared<std::atomic<bool>>(false);
  // The generation lets listingDone reject an old outcome even when the old task finished before
  // it saw its stop flag.
  ++listingGeneration_;
  const SortChoice order = sorting_.forFolder(bigListFolder);
  // A folder listing replaces any search hits, so column clicks go back to folder rules.
  showsFound_ = false;
  showSortArrows(order);
  requestIn.sortColumn = order.column;
  requestIn.sortState = order.state;
  // The request carries everything the worker reads: it never looks at
  // the window's state, which the next navigation changes.
  auto request = std::make_shared<const ListingRequest>(std::move(requestIn));
  const HWND target = window_;
  // On 32-bit builds this cuts the 64-bit counter, but listingDone compares through the same cast,
  // so the values still match.
  const WPARAM generation = static_cast<WPARAM>(listingGeneration_);
  const std::shared_ptr<std::atomic<bool>> cancel = cancelListing_;
  // The task copies the window, generation, request and stop flag, so a later navigation cannot
  // change what it reads.
  const bool started = workers_.start([this, target, generation, request, cancel] {
    PostingListingProgress progress(target, listingPercent_);
    // Ownership of the outcome passes through the posted message to listingDone; if posting fails,
    // the task deletes it itself.
    auto* outcome = new (std::nothrow) ListingOutcome(listFolder(explored_, *request, *cancel, progress));
    if (outcome != nullptr && !PostMessageW(target, msgListingDone, generation, reinterpret_cast<LPARAM>(outcome))) {
      delete outcome;
    }
  });
  // listingRunning stays true while this count is above zero; that blocks column sorting, Refresh,
  // double-click opening and the type-ahead's running flag.
  if (started) ++listingsInFlight_;
  return started;
}

std::unique_ptr<ListingOutcome> ExplorerListPane::listingDone(WPARAM generation, ListingOutcome* outcomeIn) {
  // Taking ownership first means a stale outcome is freed when this returns null.
  std::unique_ptr<ListingOutcome> outcome(outcomeIn);
  // Stale outcomes count down too, and the floor at zero keeps the count from going negative.
  if (listingsInFlight_ > 0) --listingsInFlight_;
  // Only the newest listing survives: one started before gave up.
  if (generation != static_cast<WPARAM>(listingGeneration_)) return nullptr;
  return outcome;
}

void ExplorerListPane::cancelListing() {
  // Null before the first listing, so cancelling then does nothing.
  if (cancelListing_) cancelListing_->store(true);
}

std::optional<std::size_t> ExplorerListPane::focusedRow() const {
  const int row = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  if (row < 0) return std::nullopt;
  return static_cast<std::size_t>(row);
}

// With keepFocus, the focused row is kept only if it still exists: focus on row 7 with 5 new rows
// passes -1. Without keepFocus, the first row is focused and scrolled into view.
void ExplorerListPane::show(std::shared_ptr<const Listing> listing, bool keepFocus) {
  listing_.replace(std::move(listing));
  const std::shared_ptr<const Listing> shown = current();
  const int count = shown ? static_cast<int>(shown->size()) : 0;
  if (keepFocus) {
    const std::optional<std::size_t> focused = focusedRow();
    listViewSetCount(list_, count, focused && static_cast<int>(*focused) < count ? static_cast<int>(*focused) : -1);
  } else {
    ListView_SetItemCountEx(list_, count, 0);
    if (count > 0) {
      ListView_SetItemState(list_, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
      ListView_EnsureVisible(list_, 0, FALSE);
    }
  }
  redraw();
}

// A new search shows its first hits with the search's own arrows. Later batches are sorted by the
// current choice; if memory runs out, the choice drops to unsorted, the arrows clear, and the hits
// show as found.
void ExplorerListPane::showFound(std::shared_ptr<const Listing> hits, bool newSearch) {
  showsFound_ = true;
  if (newSearch) {
    showSortArrows(sorting_.forSearchResults());
    show(std::move(hits), false);
    return;
  }
  const SortChoice order = sorting_.current();
  if (hits && order.state != SortState::unsorted) {
    // Too many hits to sort in the memory left: they show as found.
    try {
      hits = sortedListing(*hits, order.column, order.state);
    } catch (const std::bad_alloc&) {
      sorting_.choose({order.column, SortState::unsorted});
      showSortArrows(sorting_.current());
    }
  }
  show(std::move(hits), true);
}

void ExplorerListPane::showSortArrows(SortChoice order) const {
  // Unsorted means no arrow on any column.
  if (order.state == SortState::unsorted) {
    clearSortArrows(list_);
  } else {
    setSortArrow(list_, columnOf(order.column), order.state == SortState::ascending);
  }
}

void ExplorerListPane::redraw() const { InvalidateRect(list_, nullptr, FALSE); }

// Rows out of range, or rows whose record takes no check, are ignored. Only the one row is
// redrawn.
void ExplorerListPane::toggleCheck(std::size_t row) {
  const std::shared_ptr<const Listing> shown = current();
  if (!shown || row >= shown->size() || !rowTakesCheck(shown->record(row))) return;
  shown->setChecked(row, !shown->checked(row));
  ListView_RedrawItems(list_, static_cast<int>(row), static_cast<int>(row));
}

// The change runs over the whole listing, so every row is redrawn.
void ExplorerListPane::changeChecks(void (&change)(const Listing&)) {
  const std::shared_ptr<const Listing> shown = current();
  if (!shown) return;
  change(*shown);
  redraw();
}

// Nothing sorts while a listing runs or when nothing is shown. clickColumn picks the next column
// and state; a relist returns to the listing's own order by listing the folder again, and no copy
// is made.
void ExplorerListPane::sortByColumn(int column) {
  const std::shared_ptr<const Listing> shown = current();
  if (!shown || listingRunning()) return;
  const SortChoice before = sorting_.current();
  const ColumnClick click = clickColumn(before.column, before.state, sortColumnOf(column), showsFound_);
  std::shared_ptr<const Listing> sorted;
  if (!click.relist) {
    // The sorted copy of millions of rows may not fit a 32-bit address
    // space: the list then stays as it was, arrows and all.
    try {
      // The copy is made before the choice is stored, so a failure leaves the settings, the arrows
      // and the rows unchanged.
      sorted = sortedListing(*shown, click.column, click.state);
    } catch (const std::bad_alloc&) {
      host_.warnOutOfMemory();
      return;
    }
  }
  sorting_.choose({click.column, click.state});
  showSortArrows(sorting_.current());
  if (click.relist) {
    host_.refreshCurrentFolder();
    return;
  }
  // The row count is the same, so a redraw is enough and the focus stays on its index.
  listing_.replace(std::move(sorted));
  redraw();
}

// The row under the cursor is focused and selected before the menu is built. Recover needs a row
// that takes a check, file commands need a file row, and Refresh is greyed while a listing runs.
// Row commands need both offered and rowTakesCommand, which gets a null record off any row.
// Commands go to the explorer window.
void ExplorerListPane::showContextMenu(HMENU popup, POINT at, std::span<const int> fileCommands,
                                       const std::function<bool(int command)>& offered) {
  const std::shared_ptr<const Listing> shown = current();
  const int row = listViewHitTestCursor(list_);
  if (row >= 0) {
    ListView_SetItemState(list_, row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  }
  const bool onRow = shown && row >= 0 && static_cast<std::size_t>(row) < shown->size();
  const bool recoverable = onRow && rowTakesCheck(shown->record(static_cast<std::size_t>(row)));
  EnableMenuItem(popup, CMD_RECOVER, MF_BYCOMMAND | (recoverable ? MF_ENABLED : MF_GRAYED));
  const bool onFile = onRow && rowIsFile(shown->record(static_cast<std::size_t>(row)));
  for (const int command : fileCommands) EnableMenuItem(popup, command, MF_BYCOMMAND | (onFile ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(popup, CMD_RECOVER_JOINED,
                 MF_BYCOMMAND | (shown && joinRange(*shown).offered() ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(popup, CMD_REFRESH, MF_BYCOMMAND | (listingRunning() ? MF_GRAYED : MF_ENABLED));
  const ScanEntry* record = onRow ? &shown->record(static_cast<std::size_t>(row)) : nullptr;
  constexpr std::pair<int, RowCommand> rowCommands[] = {
      {CMD_HEX_VIEW, RowCommand::hexView},
      {CMD_EDIT_FILE_SIZE, RowCommand::editFileSize},
      {CMD_PROPERTIES, RowCommand::properties},
  };
  for (const auto& [id, command] : rowCommands) {
    const bool takes = offered(id) && rowTakesCommand(record, command);
    EnableMenuItem(popup, static_cast<UINT>(id), MF_BYCOMMAND | (takes ? MF_ENABLED : MF_GRAYED));
  }
  TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, window_, nullptr);
}

// Called for each cell drawn. Out-of-range rows get nothing filled in, and the rating column gets
// no text because customDraw paints it.
LRESULT ExplorerListPane::displayInfo(NMLVDISPINFOW& info) const {
  const std::shared_ptr<const Listing> shown = current();
  if (!shown || info.item.iItem < 0 || static_cast<std::size_t>(info.item.iItem) >= shown->size()) return 0;
  const auto row = static_cast<std::size_t>(info.item.iItem);
  const ScanEntry& record = shown->record(row);
  const int subItem = info.item.iSubItem;
  if ((info.item.mask & LVIF_TEXT) != 0 && subItem >= 0 && subItem < static_cast<int>(listColumns.size())) {
    const ListColumn column = listColumns[static_cast<std::size_t>(subItem)].column;
    if (column == ListColumn::name) {
      copyText(shown->name(row), info.item.pszText, info.item.cchTextMax);
    } else if (column != ListColumn::rating) {
      copyText(cellText(*shown, row, column), info.item.pszText, info.item.cchTextMax);
    }
  }
  if (subItem == 0 && (info.item.mask & LVIF_IMAGE) != 0) {
    const bool focused = ListView_GetItemState(list_, info.item.iItem, LVIS_FOCUSED) != 0;
    // The record's folder flag becomes a Win32 attribute for the picture lookup, together with the
    // name.
    const DWORD attributes = (record.attribute & attributeFolder) != 0 ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    info.item.iImage =
        pictures_->index(listRowPicture(record, shown->name(row), focused), shown->name(row), attributes);
  }
  if (subItem == 0 && (info.item.mask & LVIF_STATE) != 0) {
    info.item.stateMask = LVIS_STATEIMAGEMASK;
    // State image 1 is the empty box and 2 the checked box; 0 shows no box, for rows that cannot
    // be recovered.
    info.item.state = rowTakesCheck(record) ? INDEXTOSTATEIMAGEMASK(shown->checked(row) ? 2 : 1) : 0;
  }
  return 0;
}

// The item stage sets the row's text colour and asks for sub-item stages. The sub-item stage
// paints only the rating cell: it fills it with the window colour and draws the star picture
// narrowed to the cell width minus the left margin, never below 0, then skips default drawing.
LRESULT ExplorerListPane::customDraw(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const std::shared_ptr<const Listing> shown = current();
      const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
      if (shown && row < shown->size()) {
        draw.clrText = entryColor(shown->record(row), shown->name(row), shown->rules(), displayColors());
      }
      return CDRF_NOTIFYSUBITEMDRAW;
    }
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      if (draw.iSubItem != ratingColumn) return CDRF_DODEFAULT;
      const std::shared_ptr<const Listing> shown = current();
      const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
      if (!shown || row >= shown->size()) return CDRF_DODEFAULT;
      RECT cell{};
      ListView_GetSubItemRect(list_, static_cast<int>(row), ratingColumn, LVIR_BOUNDS, &cell);
      FillRect(draw.nmcd.hdc, &cell, GetSysColorBrush(COLOR_WINDOW));
      const std::optional<int> stars = ratingStarIndex(shown->record(row), shown->rules());
      HIMAGELIST strip = uiResources().strips.stars;
      if (stars && strip != nullptr) {
        const int width = std::min<int>(starsPictureWidth, cell.right - cell.left - starsLeftMargin);
        ImageList_DrawEx(strip, *stars, draw.nmcd.hdc, cell.left + starsLeftMargin, cell.top + 1, std::max(width, 0), starsHeight,
                         CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
      }
      return CDRF_SKIPDEFAULT;
    }
    default: return CDRF_DODEFAULT;
  }
}

LRESULT ExplorerListPane::notify(NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOW: return displayInfo(*reinterpret_cast<NMLVDISPINFOW*>(header));
    case NM_CUSTOMDRAW: return customDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case LVN_ITEMCHANGED: {
      // The focused row shows its open picture: the rows the focus left
      // and reached are drawn again.
      const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      // XOR catches the focus bit both arriving and leaving, so the row that lost focus and the
      // row that gained it each get a notification and a redraw.
      if (change->iItem >= 0 && ((change->uNewState ^ change->uOldState) & LVIS_FOCUSED) != 0) {
        ListView_RedrawItems(list_, change->iItem, change->iItem);
      }
      return 0;
    }
    case LVN_COLUMNCLICK: sortByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem); return 0;
    case NM_CLICK: {
      LVHITTESTINFO hit{};
      hit.pt = reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction;
      // The list does not toggle callback-held check states itself, so a click on the state icon
      // is handled here.
      if (ListView_SubItemHitTest(list_, &hit) >= 0 && (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
        toggleCheck(static_cast<std::size_t>(hit.iItem));
      }
      return 0;
    }
    case NM_DBLCLK: {
      const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
      // Clicks off any row, and clicks while a listing runs, open nothing.
      if (row >= 0 && !listingRunning()) host_.openRow(static_cast<std::size_t>(row));
      return 0;
    }
    default: return 0;
  }
}

void ExplorerListPane::typed(char16_t character) {
  const std::shared_ptr<const Listing> shown = current();
  // Control characters such as Backspace (8) and Enter (13) are ignored here; takes is told
  // whether a listing is running.
  if (character < u' ' || !shown || !typeAhead_.takes(character, !listingRunning())) return;
  SetTimer(window_, typeAheadTimer, typeAheadMs, nullptr);
  const std::optional<std::size_t> focused = focusedRow();
  const std::optional<std::size_t> match =
      typeAhead_.type(character, *shown, focused ? static_cast<std::int64_t>(*focused) : -1);
  if (match) {
    // Every selection is cleared first, so only the matched row ends up selected.
    ListView_SetItemState(list_, -1, 0, LVIS_FOCUSED | LVIS_SELECTED);
    ListView_SetItemState(list_, static_cast<int>(*match), LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    ListView_EnsureVisible(list_, static_cast<int>(*match), FALSE);
  }
}

LRESULT CALLBACK ExplorerListPane::listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
  auto* pane = reinterpret_cast<ExplorerListPane*>(data);
  switch (message) {
    case WM_GETDLGCODE:
      // Enter reaches the explorer as IDOK; every other key stays here.
      return DefSubclassProc(list, message, wParam, lParam) | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      // Space and Backspace act as commands only outside a type-ahead run; during a run they fall
      // through to the list's default handling.
      if (wParam == VK_SPACE && !pane->typeAhead_.running()) {
        if (const std::optional<std::size_t> row = pane->focusedRow()) pane->toggleCheck(*row);
        return 0;
      }
      if (wParam == VK_BACK && !pane->typeAhead_.running()) {
        pane->host_.goBack();
        return 0;
      }
      break;
    case WM_CHAR: pane->typed(static_cast<char16_t>(wParam)); return 0;
    default: break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace orvicel::win32
