// The Miniatures view: a window of the class "ThumbLV" that shows the
// explorer's listing as a grid of tiles, each with the entry's picture (a
// picture's own, a video's frame) or its type's icon, and its name. The
// pictures are made by a generator thread that posts each one back; the
// window's thread only paints, so a slow device never freezes it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/controls/win32/window_state.h"
#include "app/explorer/listing.h"
#include "app/thumbnail_view/thumbnail_generator.h"
#include "app/thumbnail_view/tile_cache.h"
#include "app/thumbnail_view/tile_geometry.h"
#include "app/thumbnail_view/tile_picture_maker.h"

namespace orvicel::win32 {

inline constexpr wchar_t thumbViewClass[] = L"ThumbLV";
inline constexpr int thumbViewControlId = 77;

// A picture made (lParam: ThumbnailResult*, which the window frees).
inline constexpr UINT msgTileMade = WM_USER + 1;

// What the view asks of the window it lies in.
class ThumbViewHost {
 public:
  virtual ~ThumbViewHost() = default;
  // Enter or a double click on a tile.
  virtual void openTile(std::size_t row) = 0;
  // The selection moved to `row`: the window keeps its own in step.
  virtual void tileSelected(std::size_t row) = 0;
  // Space on a tile: its check mark turns over as on the list's row.
  virtual void toggleCheck(std::size_t row) = 0;
};

class ThumbView {
 public:
  // Registers the window class (once per run).
  static bool registerClass(HINSTANCE instance);

  // Creates the view as a hidden child of `parent`; null when it could not
  // be made. The view starts its generator over `maker`. When the view is
  // destroyed, `interruptReads` (may be empty) makes a device read the
  // generator waits in give up, so that its thread ends promptly.
  static std::unique_ptr<ThumbView> create(HINSTANCE instance, HWND parent, ThumbViewHost& host,
                                           std::shared_ptr<TilePictureMaker> maker,
                                           std::function<void()> interruptReads);
  ~ThumbView();
  ThumbView(const ThumbView&) = delete;
  ThumbView& operator=(const ThumbView&) = delete;

  HWND handle() const { return window_; }

  // Shows `listing` from now on with `selected` selected; the pictures of
  // the one before are dropped.
  void show(std::shared_ptr<const Listing> listing, std::size_t selected);
  std::optional<std::size_t> selected() const;
  void select(std::size_t index);
  // While hidden, for the listing the explorer shows: the generator starts
  // the picture decoder and makes the type pictures of the listing's
  // leading rows, so that a switch to the tiles paints them at once.
  void prepare(const Listing& listing);

  const TileCache& cache() const { return cache_; }
  const TileLayout& layout() const { return layout_; }
  std::uint32_t topRow() const { return topRow_; }

 private:
  ThumbView(ThumbViewHost& host, std::shared_ptr<TilePictureMaker> maker, std::function<void()> interruptReads);
  friend BorrowedWindowState<ThumbView>;
  void attachWindow(HWND window) { window_ = window; }
  void detachWindow() { window_ = nullptr; }
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

  void relayout();
  void scrollTo(std::uint32_t topRow);
  void updateScrollBar() const;
  void publishWork();
  void tileMade(std::unique_ptr<ThumbnailResult> result);
  void keyDown(WPARAM key);
  void paint(HDC dc, const RECT& area) const;
  void paintTile(HDC dc, std::uint32_t index) const;
  void invalidateTile(std::uint32_t index) const;
  int typeIcon(const ScanEntry& record, std::u16string_view name) const;

  ThumbViewHost& host_;
  std::shared_ptr<TilePictureMaker> maker_;
  std::function<void()> interruptReads_;
  std::shared_ptr<ThumbnailQueue> queue_;
  std::unique_ptr<ThumbnailGenerator> generator_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;

  std::shared_ptr<const Listing> listing_;
  TileCache cache_;
  TileLayout layout_;
  std::uint32_t topRow_ = 0;
  std::uint32_t selected_ = 0;
  int wheelRest_ = 0;
  // The system image list's icon per lower-case extension ("/": folders).
  mutable std::unordered_map<std::u16string, int> typeIcons_;
};

}  // namespace orvicel::win32
