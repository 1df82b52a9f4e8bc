/*
 * Keeps the view's top row as a 64-bit row number and converts it to and from scroll-bar units of
 * divisor_ rows each. Moves work on rows, clamped to [0, lastTop()]. The bar's max, page and
 * position are derived from the row count only when asked for. The bar's last position maps
 * straight to lastTop() and back, so rounding by the divisor never leaves the final rows out of
 * reach. WheelSteps separately gathers wheel deltas into whole lines.
 */
#include "app/hex_view/hex_scroll.h"

#include <algorithm>

namespace orvicel {

namespace {

// Below this many rows a scroll unit is one row; above it units grow in
// powers of two from 256 until the units fit below it again, so that the
// bar's range stays far inside a signed 32-bit int.
constexpr std::uint64_t unitLimit = 0x10000000;
constexpr std::uint64_t firstWideDivisor = 256;

std::uint64_t divisorFor(std::uint64_t rowCount) {
  if (rowCount < unitLimit) return 1;
  std::uint64_t divisor = firstWideDivisor;
  while (rowCount / divisor >= unitLimit) divisor *= 2;
  return divisor;
}

std::uint64_t unitsFor(std::uint64_t rows, std::uint64_t divisor) { return rows / divisor + (rows % divisor != 0 ? 1 : 0); }

}  // namespace

void HexScrollState::reset(std::uint64_t rowCount, std::uint32_t visibleRows) {
  rowCount_ = rowCount;
  visibleRows_ = visibleRows;
  divisor_ = divisorFor(rowCount);
  top_ = 0;
}

void HexScrollState::resize(std::uint32_t visibleRows) {
  visibleRows_ = visibleRows;
  top_ = std::min(top_, lastTop());
}

bool HexScrollState::apply(HexScroll request, std::int32_t thumbPosition) {
  if (!scrollable()) return false;
  const std::uint64_t before = top_;
  const std::uint64_t last = lastTop();
  const std::uint64_t page = std::max<std::uint32_t>(visibleRows_, 1);
  switch (request) {
    case HexScroll::lineUp: top_ = top_ > 0 ? top_ - 1 : 0; break;
    case HexScroll::lineDown: top_ = std::min(top_ + 1, last); break;
    case HexScroll::pageUp: top_ = top_ > page ? top_ - page : 0; break;
    // Compared as the distance left to last, so top_ + page can neither pass last nor overflow.
    case HexScroll::pageDown: top_ = last - top_ > page ? top_ + page : last; break;
    case HexScroll::top: top_ = 0; break;
    case HexScroll::bottom: top_ = last; break;
    case HexScroll::thumb: top_ = topForPosition(thumbPosition); break;
  }
  return top_ != before;
}

HexScrollBar HexScrollState::range() const {
  if (rowCount_ == 0) return {};
  // Example: 1000 rows in a 30-row window with divisor 1 give max 999 and page 30, so positions
  // run from 0 to 970.
  return {.max = static_cast<std::int32_t>(unitsFor(rowCount_, divisor_)) - 1,
          .page = static_cast<std::uint32_t>(std::max<std::uint64_t>(visibleRows_ / divisor_, 1))};
}

std::int32_t HexScrollState::lastPosition() const {
  const HexScrollBar units = range();
  return std::max<std::int32_t>(units.max - static_cast<std::int32_t>(units.page) + 1, 0);
}

std::uint64_t HexScrollState::topForPosition(std::int32_t position) const {
  if (position <= 0) return 0;
  // A position at or past the bar's last gives lastTop() exactly, whatever the division by the
  // divisor left over.
  if (position >= lastPosition()) return lastTop();
  return std::min(static_cast<std::uint64_t>(position) * divisor_, lastTop());
}

HexScrollBar HexScrollState::bar() const {
  HexScrollBar bar = range();
  const std::int32_t last = lastPosition();
  // At the last top row the thumb sits at the bar's end, even where top_ / divisor_ rounds lower.
  bar.position = top_ == lastTop() ? last : std::min(static_cast<std::int32_t>(top_ / divisor_), last);
  return bar;
}

void WheelSteps::setScrollLines(std::uint32_t scrollLines) {
  // Example: 3 lines per notch gives a step of 40. A 120 notch then yields 3 lines, and a 40-delta
  // message yields 1.
  step_ = scrollLines == 0 || scrollLines > 120 ? 0 : static_cast<std::int32_t>(120 / scrollLines);
  accumulated_ = 0;
}

std::int32_t WheelSteps::lines(std::int32_t delta) {
  if (step_ == 0) return 0;
  accumulated_ += delta;
  // Division truncates toward zero, so a leftover of either sign is kept for the next message.
  const std::int32_t whole = accumulated_ / step_;
  accumulated_ -= whole * step_;
  return whole;
}

}  // namespace orvicel
