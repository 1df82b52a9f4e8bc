/*
 * Works out whom to notify when the window under the cursor changes, asking `listens` only about
 * the windows that actually changed.
 */
#include "app/controls/hover_transition.h"

namespace orvicel {

HoverTransition hoverTransition(HoverWindowId tracked, HoverWindowId underCursor,
                                const std::function<bool(HoverWindowId)>& listens) {
  HoverTransition transition;
  // Set before the early return, so the result always tracks the window under the cursor.
  transition.tracked = underCursor;
  // The same window again: no one entered or left.
  if (underCursor == tracked) return transition;
  if (tracked != noHoverWindow && listens(tracked)) transition.leave = tracked;
  if (underCursor != noHoverWindow && listens(underCursor)) transition.enter = underCursor;
  return transition;
}

}  // namespace orvicel
