// Which row the hex view shows at its top, and how that maps to a scroll
// bar. Scroll bars hold 32-bit signed positions while an entry may have
// up to 2^60 rows: above 0x10000000 rows one scroll unit stands for
// several rows (256, more for sizes where 256 would not fit), and the
// bottom of the bar always means the last page, whatever the rounding.
#pragma once

#include <cstdint>

namespace orvicel {

enum class HexScroll : std::uint8_t { lineUp, lineDown, pageUp, pageDown, top, bottom, thumb };

// What the scroll bar is set to (SCROLLINFO's nMax, nPage and nPos; nMin
// is 0). All fit a 32-bit signed int.
struct HexScrollBar {
  std::int32_t max = 0;
  std::uint32_t page = 1;
  std::int32_t position = 0;
};

class HexScrollState {
 public:
  // A new entry of `rowCount` rows in a window of `visibleRows`: at the top.
  void reset(std::uint64_t rowCount, std::uint32_t visibleRows);
  // A new window height: the top row stays where it can.
  void resize(std::uint32_t visibleRows);
  // Moves the top row; `thumbPosition` is the bar's 32-bit track position
  // for HexScroll::thumb. Nothing moves while every row fits. Returns
  // whether the top row changed.
  bool apply(HexScroll request, std::int32_t thumbPosition = 0);

  std::uint64_t top() const { return top_; }
  std::uint64_t rowCount() const { return rowCount_; }
  std::uint32_t visibleRows() const { return visibleRows_; }
  // The top row that shows the last row as the last visible one.
  std::uint64_t lastTop() const { return rowCount_ > visibleRows_ ? rowCount_ - visibleRows_ : 0; }
  bool scrollable() const { return rowCount_ > visibleRows_; }
  // Rows per scroll unit.
  std::uint64_t divisor() const { return divisor_; }
  HexScrollBar bar() const;

 private:
  // The bar's max and page, its position 0.
  HexScrollBar range() const;
  std::int32_t lastPosition() const;
  std::uint64_t topForPosition(std::int32_t position) const;

  std::uint64_t rowCount_ = 0;
  std::uint32_t visibleRows_ = 0;
  std::uint64_t top_ = 0;
  std::uint64_t divisor_ = 1;
};

// The mouse wheel's notches turned into lines: one line per whole step of
// accumulated delta, the step being 120 / the system's wheel scroll lines
// (0 lines, or more than 120, turn the wheel off).
class WheelSteps {
 public:
  explicit WheelSteps(std::uint32_t scrollLines = 3) { setScrollLines(scrollLines); }
  void setScrollLines(std::uint32_t scrollLines);
  // Lines to move for a wheel message's delta: positive up, negative down.
  std::int32_t lines(std::int32_t delta);

 private:
  std::int32_t step_ = 0;
  std::int32_t accumulated_ = 0;
};

}  // namespace orvicel
