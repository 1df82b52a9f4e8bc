// The hover preview THUMBDISPPOPUP: beside the explorer's details list, a
// small window that shows the selected row's picture or video frame
// larger, once the selection has rested a moment. One worker makes the
// pictures and serves only the newest request; the window's thread never
// decodes. Hidden while the tiles are shown.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/controls/win32/window_state.h"
#include "app/explorer/listing.h"
#include "app/layout/geometry.h"
#include "app/thumbnail_view/latest_request_worker.h"
#include "app/thumbnail_view/tile_picture_maker.h"

namespace orvicel::win32 {

inline constexpr wchar_t previewPopupClass[] = L"THUMBDISPPOPUP";
// The picture of a request (lParam: PreviewReady*, which the popup frees).
inline constexpr UINT msgPreviewReady = WM_APP + 0x2FF;

// The preview's picture box.
inline constexpr int previewWidth = 384;
inline constexpr int previewHeight = 288;

class PreviewPopup {
 public:
  // A hidden popup owned by `owner`; null when it could not be made.
  static std::unique_ptr<PreviewPopup> create(HINSTANCE instance, HWND owner, std::shared_ptr<TilePictureMaker> maker);
  ~PreviewPopup();
  PreviewPopup(const PreviewPopup&) = delete;
  PreviewPopup& operator=(const PreviewPopup&) = delete;

  HWND handle() const { return window_; }

  // What the popup stands beside and must leave uncovered, on the screen:
  // the pointer, the previewed row and the explorer's bars (the search box).
  struct Anchor {
    PixelPoint pointer;
    PixelRect row;
    PixelRect bars;
  };

  // The selection moved to `row`: after it has rested, the popup shows its
  // picture when it can have one, beside `anchor`, else it hides.
  void selectionMoved(std::shared_ptr<const Listing> listing, std::size_t row, const Anchor& anchor);
  void hide();

  // What it shows now: waiting for the worker, a picture, or none possible.
  enum class Showing : std::uint8_t { nothing, waiting, picture, failed };
  Showing showing() const { return showing_; }

 private:
  struct Ready;
  PreviewPopup(std::shared_ptr<TilePictureMaker> maker) : maker_(std::move(maker)) {}
  friend BorrowedWindowState<PreviewPopup>;
  void attachWindow(HWND window) { window_ = window; }
  void detachWindow() { window_ = nullptr; }
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void startRequest();
  // Shows the popup where it covers neither the row nor the bars.
  void placeBesideAnchor();
  void paint(HDC dc) const;

  std::shared_ptr<TilePictureMaker> maker_;
  LatestRequestWorker worker_;
  HWND window_ = nullptr;
  HWND owner_ = nullptr;

  std::shared_ptr<const Listing> pendingListing_;
  Anchor anchor_;
  std::size_t pendingRow_ = 0;
  // Only the newest request's picture is shown.
  std::uint64_t serial_ = 0;
  Showing showing_ = Showing::nothing;
  std::shared_ptr<const TilePicture> picture_;
};

}  // namespace orvicel::win32
