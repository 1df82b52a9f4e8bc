/*
 * Places the hover preview by first choosing a column beside the pointer and then trying a row
 * below, then above, the previewed line.
 */
#include "app/layout/preview_placement.h"

#include <algorithm>

namespace orvicel {
namespace {

bool overlaps(const PixelRect& a, const PixelRect& b) {
  // Comparisons are strict, so rectangles that only touch do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside(const PixelRect& box, const PixelRect& area) {
  return box.left >= area.left && box.top >= area.top && box.right <= area.right && box.bottom <= area.bottom;
}

int clampInto(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

PixelPoint previewPlace(const PreviewPlaceInput& input) {
  const PixelRect& area = input.workArea;
  const PixelSize& size = input.preview;
  int x = input.pointer.x + previewGap;
  // When it would run past the right edge, it goes the gap's width left of the pointer instead.
  if (x + size.width > area.right) x = input.pointer.x - previewGap - size.width;
  // std::max keeps the range valid when the preview is wider than the work area, and then x is
  // area.left.
  x = clampInto(x, area.left, std::max(area.left, area.right - size.width));

  const auto boxAt = [&](int y) { return PixelRect{x, y, x + size.width, y + size.height}; };
  const int below = input.row.bottom + previewGap;
  const int above = input.row.top - previewGap - size.height;
  // Below is tried first; a spot is taken only if it lies wholly in the work area and stays off
  // the search box.
  for (const int y : {below, above}) {
    const PixelRect box = boxAt(y);
    if (inside(box, area) && !overlaps(box, input.searchBox)) return {x, y};
  }
  // When neither fits, it goes below, clamped into the work area, and may cover the row or the
  // search box.
  return {x, clampInto(below, area.top, std::max(area.top, area.bottom - size.height))};
}

}  // namespace orvicel
