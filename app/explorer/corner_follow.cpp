/*
 * Remembers the explorer's last rectangle and reports how far its lower right corner moved since
 * the previous call.
 */
#include "app/explorer/corner_follow.h"

namespace orvicel {

std::optional<PopupShift> CornerFollow::explorerMoved(const ScreenBox& box) {
  const std::optional<ScreenBox> before = last_;
  last_ = box;
  if (!before) return std::nullopt;
  return PopupShift{box.right - before->right, box.bottom - before->bottom};
}

}  // namespace orvicel
