/*
 * Draws a BMP tile picture centred in a box, shrinking it with HALFTONE when it does not fit.
 */
#include "app/thumbnail_view/win32/tile_painting.h"

#include <algorithm>
#include <cstdint>

namespace orvicel::win32 {

void drawTilePicture(HDC dc, const TilePicture& picture, const TileBox& box) {
  // A negative height marks top-down rows; only its magnitude sizes the drawing.
  const int height = picture.height < 0 ? -picture.height : picture.height;
  const int boxWidth = box.right - box.left;
  const int boxHeight = box.bottom - box.top;
  int width = picture.width;
  int drawnHeight = height;
  if (width > boxWidth || drawnHeight > boxHeight) {
    // Scale by the tighter side, in 64-bit so that no product overflows.
    if (std::int64_t{width} * boxHeight > std::int64_t{drawnHeight} * boxWidth) {
      // A very thin picture still gets at least one pixel.
      drawnHeight = std::max(1, static_cast<int>(std::int64_t{drawnHeight} * boxWidth / width));
      width = boxWidth;
    } else {
      width = std::max(1, static_cast<int>(std::int64_t{width} * boxHeight / drawnHeight));
      drawnHeight = boxHeight;
    }
  }
  const int x = box.left + (boxWidth - width) / 2;
  const int y = box.top + (boxHeight - drawnHeight) / 2;
  SetStretchBltMode(dc, HALFTONE);
  // HALFTONE needs the brush origin reset after it is set.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, x, y, width, drawnHeight, 0, 0, picture.width, height, picture.pixels(),
                reinterpret_cast<const BITMAPINFO*>(picture.info()), DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace orvicel::win32
