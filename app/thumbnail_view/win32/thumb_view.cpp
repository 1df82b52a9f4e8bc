/*
 * Paints a scrolling grid of file tiles for a listing and keeps a background generator supplied
 * with pictures to make. show, relayout and scrollTo each recompute what is visible and publish a
 * new work order to the shared queue. The generator's results come back as posted msgTileMade
 * messages, and tileMade stores each one in the cache under the generation it was made for.
 * Painting goes through an off-screen bitmap: tiles without a picture draw their type's icon, and
 * failed ones get a red question mark. Selecting, opening and checking go to the host, which
 * mirrors them onto the explorer's list.
 */
#include "app/thumbnail_view/win32/thumb_view.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/common/win32/pending_messages.h"
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/explorer/entry_color.h"
#include "app/icons/type_picture_groups.h"
#include "app/icons/win32/type_thumbnails.h"
#include "app/icons/win32/ui_resources.h"
#include "app/layout/win32/shell_icons.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/thumbnail_view/tile_colors.h"
#include "core/path_names.h"
#include "app/thumbnail_view/tile_media.h"
#include "app/thumbnail_view/win32/tile_painting.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel::win32 {
namespace {

constexpr COLORREF failedMarkRed = RGB(0xFF, 0, 0);
// The rows whose type pictures are made ahead: more than a screen of
// tiles, few enough that the walk is no cost for a listing of 50,000.
constexpr std::size_t preparedRows = 1024;

// A rectangle in a GDI call's terms.
RECT rectOf(const TileBox& box) { return {box.left, box.top, box.right, box.bottom}; }

// ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour, without
// making a brush.
void fillRect(HDC dc, const RECT& rect, COLORREF color) {
  SetBkColor(dc, color);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// A one-pixel outline, using a brush that is made and deleted on each call.
void frameRect(HDC dc, const RECT& rect, COLORREF color) {
  const HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

// The type's 128-pixel picture centred in `box`; drawn once per icon and
// kept, so that a screen of icons paints at once.
void drawTypeIcon(HDC dc, int icon, std::string_view extension, const TileBox& box) {
  // Does nothing without the system thumbnail image list. Otherwise the picture is centred in the
  // box: for a box 200 wide and a 128-pixel picture, the left edge sits 36 pixels in.
  const SystemImageLists& lists = uiResources().systemLists;
  if (lists.thumbnails == nullptr) return;
  drawTypeThumbnail(dc, box.left + (box.right - box.left - thumbnailPictureSize) / 2,
                    box.top + (box.bottom - box.top - thumbnailPictureSize) / 2, lists.thumbnails, icon, extension,
                    true);
}

}  // namespace

bool ThumbView::registerClass(HINSTANCE instance) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  // A class that is already registered counts as success.
  if (GetClassInfoExW(instance, thumbViewClass, &type)) return true;
  // CS_DBLCLKS lets WM_LBUTTONDBLCLK arrive, which is what opens a tile.
  type.style = CS_DBLCLKS;
  type.lpfnWndProc = BorrowedWindowState<ThumbView>::procedure;
  type.hInstance = instance;
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = nullptr;  // the whole client area is painted at once
  type.lpszClassName = thumbViewClass;
  return RegisterClassExW(&type) != 0;
}

// The queue is made here so that the generator, built later in create, shares it with the view.
ThumbView::ThumbView(ThumbViewHost& host, std::shared_ptr<TilePictureMaker> maker,
                     std::function<void()> interruptReads)
    : host_(host),
      maker_(std::move(maker)),
      interruptReads_(std::move(interruptReads)),
      queue_(std::make_shared<ThumbnailQueue>()) {}

std::unique_ptr<ThumbView> ThumbView::create(HINSTANCE instance, HWND parent, ThumbViewHost& host,
                                             std::shared_ptr<TilePictureMaker> maker,
                                             std::function<void()> interruptReads) {
  if (!registerClass(instance)) return nullptr;
  std::unique_ptr<ThumbView> view(new ThumbView(host, std::move(maker), std::move(interruptReads)));
  // Created with zero size and without WS_VISIBLE; the owner positions and shows it.
  CreateWindowExW(WS_EX_CLIENTEDGE, thumbViewClass, L"", WS_CHILD | WS_VSCROLL | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 0,
                  0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(thumbViewControlId)), instance, view.get());
  // A null window_ after CreateWindowExW means the window was not made.
  if (view->window_ == nullptr) return nullptr;
  const HWND window = view->window_;
  // The worker count is derived from the hardware thread count, which
  // std::thread::hardware_concurrency may report as 0 when unknown.
  const ThumbnailGenerator::Settings settings{.width = tilePictureWidth,
                                              .height = tilePictureHeight,
                                              .background = GetSysColor(COLOR_WINDOW),
                                              .workers = thumbnailWorkerCount(std::thread::hardware_concurrency())};
  // Each result is handed over by posting its raw pointer in lParam, and released only after a
  // successful post; if the post fails, the result stays owned by the lambda's unique_ptr and
  // false goes back to the generator.
  view->generator_ = std::make_unique<ThumbnailGenerator>(
      view->queue_, view->maker_, settings, [window](std::unique_ptr<ThumbnailResult> result) {
        // Posted, never sent: the generator does not wait for the window.
        if (!PostMessageW(window, msgTileMade, 0, reinterpret_cast<LPARAM>(result.get()))) return false;
        result.release();
        return true;
      });
  return view;
}

ThumbView::~ThumbView() {
  // DestroyWindow runs WM_DESTROY, which closes the queue and resets the generator while the
  // view's members still exist.
  if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT ThumbView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      font_ = uiFonts().normal;
      return 0;
    case WM_SIZE:
      relayout();
      return 0;
    // Returns 1 without erasing: paint covers the whole area itself, and erasing first would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(window_, &ps);
      paint(dc, ps.rcPaint);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_ALL;
      GetScrollInfo(window_, SB_VERT, &info);
      // Scrolling is counted in tile rows; a page is the number of fully visible rows. The result
      // is clamped at 0 here and above by scrollTo.
      const auto page = static_cast<std::int64_t>(layout_.fullRows);
      std::int64_t top = topRow_;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBTRACK:
        // nTrackPos carries the full 32-bit drag position, where the high word of wParam stops at
        // 65535.
        case SB_THUMBPOSITION: top = info.nTrackPos; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = layout_.lastTopRow(); break;
        // Other codes, such as SB_ENDSCROLL, change nothing.
        default: return 0;
      }
      scrollTo(static_cast<std::uint32_t>(std::max<std::int64_t>(top, 0)));
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Deltas add up in wheelRest_ and scroll one row per WHEEL_DELTA: two deltas of 60 make 120,
      // one row up, with 0 left over. The division truncates toward zero, so a leftover keeps its
      // sign.
      wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int rows = wheelRest_ / WHEEL_DELTA;
      wheelRest_ -= rows * WHEEL_DELTA;
      scrollTo(static_cast<std::uint32_t>(std::max<std::int64_t>(std::int64_t{topRow_} - rows, 0)));
      return 0;
    }
    case WM_GETDLGCODE:
      // Arrows move among the tiles, Enter opens one.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (lParam != 0 && reinterpret_cast<MSG*>(lParam)->wParam == VK_RETURN
                                                      ? DLGC_WANTMESSAGE
                                                      : 0);
    case WM_KEYDOWN: keyDown(wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(window_);
      // Clicks are hit-tested in client coordinates; a click between tiles still takes focus but
      // selects nothing.
      const std::optional<std::uint32_t> hit = tileAt(layout_, topRow_, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (hit) {
        select(*hit);
        if (message == WM_LBUTTONDBLCLK) host_.openTile(*hit);
      }
      // A right click also reaches default handling after selecting its tile.
      if (message == WM_RBUTTONDOWN) return DefWindowProcW(window_, message, wParam, lParam);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selected tile's frame depends on whether the view has focus, so that tile is redrawn
      // on each change.
      if (listing_ && selected_ < layout_.count) invalidateTile(selected_);
      return 0;
    case msgTileMade:
      // The pointer posted by the generator is owned again here.
      tileMade(std::unique_ptr<ThumbnailResult>(reinterpret_cast<ThumbnailResult*>(lParam)));
      return 0;
    case WM_DESTROY: {
      // The queue is closed and pending reads are cut before the generator is reset, so workers
      // waiting on the disk can end.
      queue_->close();
      if (generator_ && interruptReads_) interruptReads_();
      generator_.reset();
      // Pictures posted after the last one was taken are freed here.
      PendingMessages pending(window_, msgTileMade, msgTileMade);
      for (MSG posted{}; pending.next(posted);) {
        delete reinterpret_cast<ThumbnailResult*>(posted.lParam);
      }
      return 0;
    }
    default: return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void ThumbView::show(std::shared_ptr<const Listing> listing, std::size_t selected) {
  listing_ = std::move(listing);
  const std::uint32_t count = listing_ ? static_cast<std::uint32_t>(listing_->size()) : 0;
  cache_.reset(count);
  topRow_ = 0;
  // The requested selection is clamped to the last row, so 7 with 5 rows becomes 4; an empty
  // listing selects 0.
  selected_ = count == 0 ? 0 : static_cast<std::uint32_t>(std::min<std::size_t>(selected, count - 1));
  relayout();
  // topRow_ was zeroed before relayout and is then moved only as far as it must be to show the
  // selection.
  topRow_ = topRowShowing(layout_, topRow_, selected_);
  updateScrollBar();
  publishWork();
  // FALSE: no erase, because paint covers the whole area.
  InvalidateRect(window_, nullptr, FALSE);
}

void ThumbView::prepare(const Listing& listing) {
  std::vector<int> icons;
  // Only the first 1024 rows are walked; types with built-in pictures are skipped, and each other
  // non-negative shell icon index is collected once.
  for (std::size_t row = 0; row < std::min(listing.size(), preparedRows); ++row) {
    const ScanEntry& record = listing.record(row);
    const std::u16string_view name = listing.name(row);
    // Built-in type pictures are made at start-up.
    if (typePictureGroup(tileExtensionOf(record, name))) continue;
    const int icon = typeIcon(record, name);
    if (icon >= 0 && std::find(icons.begin(), icons.end(), icon) == icons.end()) icons.push_back(icon);
  }
  // The warm-up runs as queue work, off the window thread: first the maker's warmUp, then each
  // icon's thumbnail is cached, checking stop between icons.
  queue_->prepare([maker = maker_, icons = std::move(icons)](const std::atomic<bool>& stop) {
    maker->warmUp();
    for (const int icon : icons) {
      if (stop.load()) return;
      cacheTypeThumbnail(icon);
    }
  });
}

std::optional<std::size_t> ThumbView::selected() const {
  if (!listing_ || selected_ >= layout_.count) return std::nullopt;
  return selected_;
}

void ThumbView::select(std::size_t index) {
  // Out-of-range indices are ignored. The old and the new tile are both redrawn, the view scrolls
  // only as far as it must to show the new one, and the host then moves the list's focus to match.
  if (!listing_ || index >= layout_.count) return;
  const std::uint32_t before = selected_;
  selected_ = static_cast<std::uint32_t>(index);
  invalidateTile(before);
  invalidateTile(selected_);
  scrollTo(topRowShowing(layout_, topRow_, selected_));
  host_.tileSelected(selected_);
}

void ThumbView::relayout() {
  RECT client{};
  GetClientRect(window_, &client);
  const std::uint32_t count = listing_ ? static_cast<std::uint32_t>(listing_->size()) : 0;
  layout_ = layoutTiles({}, client.right, client.bottom, count, layout_.perRow);
  // The cache's bound grows to cover at least one screen of tiles, visible rows times tiles per
  // row.
  cache_.ensureBoundCovers(std::size_t{layout_.visibleRows} * layout_.perRow);
  // A new size can change how many rows there are, so the top row is clamped again.
  topRow_ = clampedTopRow(layout_, topRow_);
  updateScrollBar();
  publishWork();
  InvalidateRect(window_, nullptr, FALSE);
}

void ThumbView::scrollTo(std::uint32_t topRow) {
  topRow = clampedTopRow(layout_, topRow);
  // An unchanged top row skips the scroll bar update, the new work order and the repaint.
  if (topRow == topRow_) return;
  topRow_ = topRow;
  updateScrollBar();
  publishWork();
  InvalidateRect(window_, nullptr, FALSE);
}

void ThumbView::updateScrollBar() const {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  // The range runs from row 0 to rows - 1, with a page of full rows: 10 rows with 4 full ones let
  // nPos reach 6. SIF_DISABLENOSCROLL greys the bar instead of hiding it when every row fits.
  info.nMax = layout_.rows == 0 ? 0 : static_cast<int>(layout_.rows - 1);
  info.nPage = layout_.fullRows;
  info.nPos = static_cast<int>(topRow_);
  SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

void ThumbView::publishWork() {
  if (!listing_) {
    // Without a listing, an empty order under the current generation is published, so the
    // generator has no rows to make.
    queue_->publish(cache_.generation(), nullptr, {});
    return;
  }
  const Listing& listing = *listing_;
  // The order is built from the visible range, with the maker's canHavePicture as the test for
  // each index.
  std::vector<std::uint32_t> order = cache_.workOrder(
      visibleTiles(layout_, topRow_), [&](std::uint32_t index) { return maker_->canHavePicture(listing, index); });
  queue_->publish(cache_.generation(), listing_, std::move(order));
}

void ThumbView::tileMade(std::unique_ptr<ThumbnailResult> result) {
  const TileRange view = visibleTiles(layout_, topRow_);
  // A null picture records a failure. Either way the cache checks the result's generation and may
  // refuse it, and only a result it keeps repaints its tile.
  const bool kept = result->picture ? cache_.store(result->generation, result->index, result->picture, view)
                                    : cache_.fail(result->generation, result->index);
  if (kept) invalidateTile(result->index);
}

void ThumbView::keyDown(WPARAM key) {
  // Keys do nothing in an empty view.
  if (!listing_ || layout_.count == 0) return;
  std::optional<TileMove> move;
  switch (key) {
    case VK_LEFT: move = TileMove::left; break;
    case VK_RIGHT: move = TileMove::right; break;
    case VK_UP: move = TileMove::up; break;
    case VK_DOWN: move = TileMove::down; break;
    case VK_PRIOR: move = TileMove::pageUp; break;
    case VK_NEXT: move = TileMove::pageDown; break;
    case VK_HOME: move = TileMove::home; break;
    case VK_END: move = TileMove::end; break;
    // Enter and space act on the selection through the host without moving it; space repaints the
    // tile because the check mark shows in its frame colour.
    case VK_RETURN: host_.openTile(selected_); return;
    case VK_SPACE:
      host_.toggleCheck(selected_);
      invalidateTile(selected_);
      return;
    default: return;
  }
  select(movedSelection(layout_, selected_, *move));
}

void ThumbView::invalidateTile(std::uint32_t index) const {
  // Tiles that are off screen are not invalidated; they paint when scrolled in.
  if (index >= layout_.count || !visibleTiles(layout_, topRow_).holds(index)) return;
  const RECT box = rectOf(tileBox(layout_, topRow_, index));
  InvalidateRect(window_, &box, FALSE);
}

void ThumbView::paint(HDC dc, const RECT& area) const {
  // Into a bitmap first, copied in one step: tiles never flicker.
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // An empty update area makes no bitmap.
  if (width <= 0 || height <= 0) return;
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  // If either GDI object can't be made, whatever was made is released and nothing is painted this
  // time.
  if (memory == nullptr || bitmap == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
    return;
  }
  const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  // Offsetting the viewport by the area's corner lets tiles draw in client coordinates into a
  // bitmap only as large as the area: with an area starting at (100, 200), client point (100, 200)
  // lands on the bitmap's origin.
  SetViewportOrgEx(memory, -area.left, -area.top, nullptr);
  fillRect(memory, area, GetSysColor(COLOR_WINDOW));
  const HGDIOBJ oldFont = SelectObject(memory, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  const TileRange view = visibleTiles(layout_, topRow_);
  // Of the visible tiles, only those overlapping the update area are painted.
  for (std::uint32_t index = view.first; index < view.end; ++index) {
    RECT box = rectOf(tileBox(layout_, topRow_, index));
    RECT overlap{};
    if (IntersectRect(&overlap, &box, &area)) paintTile(memory, index);
  }
  SelectObject(memory, oldFont);
  // The origin is reset before the copy, so the bitmap's (0, 0) is copied to the area's corner.
  SetViewportOrgEx(memory, 0, 0, nullptr);
  BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

int ThumbView::typeIcon(const ScanEntry& record, std::u16string_view name) const {
  // The shell answers by the extension alone: one question per extension.
  const bool folder = (record.attribute & attributeFolder) != 0;
  // Folders share the key "/", and files use their extension lowered in ASCII only, so "JPG" and
  // "jpg" ask the shell once.
  std::u16string key = folder ? u"/" : std::u16string(extensionOf(name));
  for (char16_t& c : key) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  const auto known = typeIcons_.find(key);
  if (known != typeIcons_.end()) return known->second;
  // The shell is asked with the name and an attribute, and its answer is kept even when negative,
  // so each key costs one question.
  const int icon = shellIconIndex(name, folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL);
  typeIcons_.emplace(std::move(key), icon);
  return icon;
}

void ThumbView::paintTile(HDC dc, std::uint32_t index) const {
  const Listing& listing = *listing_;
  // Rows past the listing's end are skipped.
  if (index >= listing.size()) return;
  const ScanEntry& record = listing.record(index);
  const std::u16string_view name = listing.name(index);
  const TileBox tile = tileBox(layout_, topRow_, index);
  const COLORREF window = GetSysColor(COLOR_WINDOW);

  const bool selected = index == selected_;
  // The frame's colour depends on selection, on whether the view has focus, and on the row's check
  // mark.
  const TileFrameState frame = tileFrameState(selected, GetFocus() == window_, listing.checked(index));
  RECT frameBox = rectOf(tile);
  // The frame sits 4 pixels inside the tile's box.
  InflateRect(&frameBox, -4, -4);
  frameRect(dc, frameBox, tileFrameColor(frame, window, GetSysColor(COLOR_HIGHLIGHT)));

  const TileBox pictureBox = tilePictureBox(tile);
  // The painter's own reference: the picture lives while it is drawn.
  if (const std::shared_ptr<const TilePicture> picture = cache_.picture(index)) {
    drawTilePicture(dc, *picture, pictureBox);
  } else {
    drawTypeIcon(dc, typeIcon(record, name), tileExtensionOf(record, name), pictureBox);
  }
  // The failed mark draws over whatever picture or icon is shown, in a 20-pixel square 10 pixels
  // in from the tile's corner.
  if (cache_.state(index) == TileState::failed) {
    RECT mark{tile.left + 10, tile.top + 10, tile.left + 30, tile.top + 30};
    SetTextColor(dc, failedMarkRed);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, L"?", 1, &mark, DT_SINGLELINE | DT_NOPREFIX);
  }

  RECT nameBox = rectOf(tileNameBox(tile));
  // The name is drawn opaque on the window colour, in the listing's colour for that entry, centred
  // on one line and cut with an ellipsis.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, window);
  SetTextColor(dc, entryColor(record, name, listing.rules(), displayColors()));
  const std::u16string text(name);
  DrawTextW(dc, asWide(text.c_str()), static_cast<int>(text.size()), &nameBox,
            DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

}  // namespace orvicel::win32
