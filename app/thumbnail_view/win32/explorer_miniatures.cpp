/*
 * Keeps a tile view and a hover preview attached to one explorer window at a time, and swaps the
 * view in for the explorer's details list and back. attach builds the picture maker, the preview
 * popup and a hidden view together, and subclasses both the list and the explorer window;
 * forgetExplorer undoes all of it whenever explore is called or a different explorer is attached.
 * The list's subclass moves the view along with the list and refreshes it when the item count is
 * set. The explorer's subclass turns focus changes in the list into preview requests. Tile actions
 * come back through the ThumbViewHost methods, which act on the list itself, so the explorer's own
 * commands see them.
 */
#include "app/thumbnail_view/win32/explorer_miniatures.h"

#include <commctrl.h>

#include <array>

#include "app/common/win32/wide_chars.h"
#include "app/explorer/check_marks.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/language/format_text.h"
#include "app/language/ui_string_table.h"
#include "app/thumbnail_view/miniature_saver.h"
#include "disk/disk_source.h"
#include "filesystems/store/scan_entry_codes.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {

namespace {

// Subclass id passed to every SetWindowSubclass and RemoveWindowSubclass call here; a removal only
// matches when the same procedure and id are given.
constexpr UINT_PTR followerId = 0x7431;

// Screen rectangle of a window, or an empty rectangle when the window is null or its rectangle
// can't be read, as when FindWindowExW finds no rebar.
PixelRect screenRect(HWND window) {
  RECT box{};
  if (window == nullptr || !GetWindowRect(window, &box)) return {};
  return {box.left, box.top, box.right, box.bottom};
}

// The preview stands by the pointer, off the row it shows and off the
// explorer's bars, which hold the search box.
PreviewPopup::Anchor previewAnchor(HWND explorer, HWND list, int row) {
  PreviewPopup::Anchor anchor;
  POINT pointer{};
  GetCursorPos(&pointer);
  anchor.pointer = {pointer.x, pointer.y};
  RECT cell{};
  // The row's rectangle comes in list client coordinates; mapping its two corners puts it on the
  // screen, in the same terms as the pointer. If the row can't be measured, anchor.row is left as
  // constructed.
  if (ListView_GetItemRect(list, row, &cell, LVIR_BOUNDS)) {
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&cell), 2);
    anchor.row = {cell.left, cell.top, cell.right, cell.bottom};
  }
  anchor.bars = screenRect(FindWindowExW(explorer, nullptr, REBARCLASSNAMEW, nullptr));
  return anchor;
}

// As the file popup offers it: with rows checked, or on a file's row.
bool offeredOn(const std::shared_ptr<const Listing>& listing, const std::optional<ScanEntry>& focused) {
  if (!listing) return false;
  // One checked row is enough, whatever row has focus; with none checked, the focused row must
  // take a check and must not be a folder.
  for (std::size_t row = 0; row < listing->size(); ++row) {
    if (listing->checked(row)) return true;
  }
  return focused && rowTakesCheck(*focused) && (focused->attribute & attributeFolder) == 0;
}

// ListView_GetNextItem gives -1 when no row has focus; that becomes row 0, and ThumbView::show
// clamps it to the listing.
std::size_t focusedListRow(HWND list) {
  const int row = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
  return row < 0 ? 0 : static_cast<std::size_t>(row);
}

}  // namespace

// The subclasses hold a raw pointer to this object, so they are removed before it goes.
ExplorerMiniatures::~ExplorerMiniatures() { forgetExplorer(); }

void ExplorerMiniatures::explore(MountedVolume* volume, CarvedFileData* carved, EntryDecryption* decryption) {
  // The old view, popup and maker hold references to the previous volume and carved data, so they
  // are dropped before the new pointers are taken; the next attach builds them again against
  // these.
  forgetExplorer();
  volume_ = volume;
  carved_ = carved;
  decryption_ = decryption;
}

void ExplorerMiniatures::addTo(ExplorerCommandTable& table) {
  // Every command shares one availability test: a volume and a carved reader have been given to
  // explore.
  const auto offered = [this] { return this->offered(); };
  table.add(ExplorerFeature::miniatures, [this](HWND explorer, const auto&) { showTiles(explorer); }, offered);
  table.add(ExplorerFeature::details, [this](HWND, const auto&) { showDetails(); }, offered);
  table.add(ExplorerFeature::switchView, [this](HWND explorer, const auto&) { switchView(explorer); }, offered);
  table.add(
      ExplorerFeature::recoverMiniature,
      [this](HWND explorer, const std::optional<FocusedRow>& row) { recoverMiniatures(explorer, row); }, offered);
  // Attaching when an explorer opens builds the hidden view early and starts the preview following
  // the list's selection.
  table.addOpenedListener([this](HWND explorer) { attach(explorer); });
}

void ExplorerMiniatures::switchView(HWND explorer) {
  if (tilesShown_) {
    showDetails();
  } else {
    showTiles(explorer);
  }
}

void ExplorerMiniatures::recoverMiniatures(HWND explorer, const std::optional<FocusedRow>& row) {
  // Returns without a word unless rows are checked or the focused row is a file, the same
  // condition under which the command is offered.
  if (!offeredOn(explorerListing(explorer), row ? std::optional<ScanEntry>(row->record()) : std::nullopt)) return;
  if (!attach(explorer)) return;
  // The saver draws through the same maker as the tiles, so saved miniatures match what the view
  // shows; without a successful recoverCheckedWith, no message box appears.
  MiniatureSaver saver(*maker_, decryption_);
  if (!recoverCheckedWith(explorer, saver)) return;
  // The message takes two counts, the miniatures saved in total and the files that had none, which
  // formatText fills into the 512-character buffer.
  std::array<char16_t, 512> text{};
  formatText(text, uiStrings.szMiniaturesSaved.data(),
             {saver.counts().savedTotal(), saver.counts().withoutMiniature.load()});
  MessageBoxW(explorer, asWide(text.data()), L"Orvicel", MB_OK | MB_ICONINFORMATION);
}

ThumbView* ExplorerMiniatures::shownView() const { return tilesShown_ ? view_.get() : nullptr; }

bool ExplorerMiniatures::attach(HWND explorer) {
  // Already following this explorer with a live list and view, there is nothing to rebuild; any
  // other case starts from scratch, so a half-built attachment is never reused.
  if (explorer == explorer_ && list_ != nullptr && view_) return true;
  forgetExplorer();
  // Without a volume or carved reader there is nothing to draw from, and the explorer stays
  // unfollowed.
  if (volume_ == nullptr || carved_ == nullptr) return false;
  const HWND list = GetDlgItem(explorer, IDC_EXPLORER_LIST);
  if (list == nullptr) return false;
  explorer_ = explorer;
  list_ = list;
  // One maker is shared by the popup, the view and the recovery's saver; the popup's worker
  // captures its own copy of the shared_ptr.
  maker_ = std::make_shared<EntryPictureMaker>(*volume_, *carved_, decryption_);
  SetWindowSubclass(list_, listFollower, followerId, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(explorer_, explorerFollower, followerId, reinterpret_cast<DWORD_PTR>(this));
  popup_ = PreviewPopup::create(instance_, explorer_, maker_);
  // Made hidden now, so that the switch only has to show it.
  MountedVolume* volume = volume_;
  // The interrupt callback captures the volume pointer, not this, and does nothing when the volume
  // has no source. The view calls it on destruction to abort device waits and pending reads, so
  // that its workers are not left blocked on the disk.
  view_ = ThumbView::create(instance_, explorer_, *this, maker_, [volume] {
    if (volume->source == nullptr) return;
    volume->source->abortDeviceWait();
    volume->source->cancelPendingReads();
  });
  // False when the view's window could not be made; the next attach then finds view_ empty and
  // rebuilds everything.
  return view_ != nullptr;
}

void ExplorerMiniatures::showTiles(HWND explorer) {
  // Nothing happens unless attaching worked and the view has a window.
  if (!attach(explorer) || view_->handle() == nullptr) return;
  // The preview only serves the details view; hiding it drops its pending timer and request.
  if (popup_) popup_->hide();
  tilesShown_ = true;
  // The view is moved onto the list's rectangle before it is shown, so it appears exactly in the
  // list's place.
  followList();
  // The view starts on the list's focused row as its selection, scrolled into sight.
  view_->show(explorerListing(explorer_), focusedListRow(list_));
  // The view lies exactly where the list does: hiding the list needs no
  // repaint of what was under it, and the view draws its frame with its
  // tiles in its first paint. Each redraw here costs tens of milliseconds
  // before the first tile shows.
  SetWindowPos(view_->handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOREDRAW);
  RedrawWindow(view_->handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  SetWindowPos(list_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_HIDEWINDOW);
  SetFocus(view_->handle());
  // The radio mark covers the range from Details to Miniatures and lands on Miniatures.
  CheckMenuRadioItem(GetMenu(explorer_), CMD_DETAILS, CMD_MINIATURES, CMD_MINIATURES, MF_BYCOMMAND);
}

void ExplorerMiniatures::showDetails() {
  // Already in the details view there is nothing to undo, so repeated calls change nothing.
  if (!tilesShown_) return;
  tilesShown_ = false;
  if (view_ && view_->handle() != nullptr) {
    ShowWindow(view_->handle(), SW_HIDE);
    // The tiles' pictures go; the next switch makes the ones in view again.
    view_->show(nullptr, 0);
  }
  if (list_ != nullptr) {
    ShowWindow(list_, SW_SHOW);
    SetFocus(list_);
    // The list scrolls to its focused row, which tileSelected kept in step with the tile
    // selection.
    const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    if (focused >= 0) ListView_EnsureVisible(list_, focused, FALSE);
  }
  if (explorer_ != nullptr) {
    CheckMenuRadioItem(GetMenu(explorer_), CMD_DETAILS, CMD_MINIATURES, CMD_DETAILS, MF_BYCOMMAND);
  }
}

void ExplorerMiniatures::followList() {
  if (!view_ || list_ == nullptr) return;
  RECT box{};
  GetWindowRect(list_, &box);
  // The list's screen rectangle is mapped into the explorer's client coordinates, the frame the
  // view is placed in as the explorer's child.
  MapWindowPoints(nullptr, explorer_, reinterpret_cast<POINT*>(&box), 2);
  MoveWindow(view_->handle(), box.left, box.top, box.right - box.left, box.bottom - box.top, TRUE);
}

void ExplorerMiniatures::listingChanged() {
  if (!view_) return;
  // With tiles shown, the view takes the new listing at once; while hidden, it only prepares type
  // pictures for it ahead of the next switch.
  if (tilesShown_) {
    view_->show(explorerListing(explorer_), focusedListRow(list_));
  } else if (const std::shared_ptr<const Listing> listing = explorerListing(explorer_)) {
    view_->prepare(*listing);
  }
}

void ExplorerMiniatures::forgetExplorer() {
  // IsWindow skips handles whose windows are already destroyed.
  if (list_ != nullptr && IsWindow(list_)) RemoveWindowSubclass(list_, listFollower, followerId);
  if (explorer_ != nullptr && IsWindow(explorer_)) RemoveWindowSubclass(explorer_, explorerFollower, followerId);
  // The view and the popup hold their own references to the maker, so resetting maker_ last frees
  // it only once neither holds it any more.
  view_.reset();
  popup_.reset();
  maker_.reset();
  list_ = nullptr;
  explorer_ = nullptr;
  tilesShown_ = false;
}

LRESULT CALLBACK ExplorerMiniatures::listFollower(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                   DWORD_PTR data) {
  auto* self = reinterpret_cast<ExplorerMiniatures*>(data);
  // The list handles the message first, so followList reads the list's new position and
  // listingChanged sees the new count.
  const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
  switch (message) {
    case WM_WINDOWPOSCHANGED: self->followList(); break;
    // A new listing (a folder, a sort, a refresh) comes with its count.
    case LVM_SETITEMCOUNT: self->listingChanged(); break;
    // The list is going away: its subclass is removed here, and the cleared handle makes attach
    // rebuild and forgetExplorer skip it.
    case WM_NCDESTROY:
      RemoveWindowSubclass(list, listFollower, followerId);
      self->list_ = nullptr;
      break;
    default: break;
  }
  return result;
}

void ExplorerMiniatures::listSelectionMoved(int row) {
  // Previews happen only in the details view, only with a popup, and only for a real row; a row of
  // -1 is ignored.
  if (tilesShown_ || !popup_ || row < 0) return;
  popup_->selectionMoved(explorerListing(explorer_), static_cast<std::size_t>(row), previewAnchor(explorer_, list_, row));
}

LRESULT CALLBACK ExplorerMiniatures::explorerFollower(HWND explorer, UINT message, WPARAM wParam, LPARAM lParam,
                                                       UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<ExplorerMiniatures*>(data);
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom == self->list_ && header->code == LVN_ITEMCHANGED) {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // new & ~old keeps the bits newly set, so only a row that gains focus counts; selection-only
      // changes and focus losses are skipped.
      if ((change->uNewState & ~change->uOldState & LVIS_FOCUSED) != 0) self->listSelectionMoved(change->iItem);
    }
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(explorer, explorerFollower, followerId);
    self->explorer_ = nullptr;
  }
  // Every message, WM_NOTIFY included, still goes on to the explorer's own handling.
  return DefSubclassProc(explorer, message, wParam, lParam);
}

void ExplorerMiniatures::openTile(std::size_t row) {
  if (list_ == nullptr || explorer_ == nullptr) return;
  // Selecting first makes the tile's row the list's focused one, so the explorer's handler finds
  // the row it acts on.
  tileSelected(row);
  // Opened as a double click on the list's row opens it.
  NMITEMACTIVATE activate{};
  // A synthetic NM_DBLCLK notification from the list, with the tile's index as iItem; it is sent
  // rather than posted, so the open is handled before this returns.
  activate.hdr = {list_, static_cast<UINT_PTR>(IDC_EXPLORER_LIST), static_cast<UINT>(NM_DBLCLK)};
  activate.iItem = static_cast<int>(row);
  SendMessageW(explorer_, WM_NOTIFY, IDC_EXPLORER_LIST, reinterpret_cast<LPARAM>(&activate));
}

void ExplorerMiniatures::tileSelected(std::size_t row) {
  if (list_ == nullptr) return;
  // The explorer's commands act on the list's focused row.
  ListView_SetItemState(list_, -1, 0, LVIS_FOCUSED | LVIS_SELECTED);
  ListView_SetItemState(list_, static_cast<int>(row), LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
}

void ExplorerMiniatures::toggleCheck(std::size_t row) {
  if (list_ == nullptr) return;
  // The row is focused first so that the key press below acts on it.
  tileSelected(row);
  // The list decides which rows take a mark.
  SendMessageW(list_, WM_KEYDOWN, VK_SPACE, 0);
}

}  // namespace orvicel::win32
