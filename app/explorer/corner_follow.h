// The popups the explorer owns (the display filter beside it) keep their
// distance to its lower right corner when the explorer is moved or resized,
// so they stay where the user put them relative to it.
#pragma once

#include <optional>

namespace orvicel {

// A window's rectangle on the screen.
struct ScreenBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct PopupShift {
  int dx = 0;
  int dy = 0;
  bool operator==(const PopupShift&) const = default;
};

class CornerFollow {
 public:
  // How far the popups move for the explorer's new rectangle: as far as its
  // lower right corner moved. None the first time: the popups were placed
  // for the rectangle it has then.
  std::optional<PopupShift> explorerMoved(const ScreenBox& box);

 private:
  std::optional<ScreenBox> last_;
};

}  // namespace orvicel
