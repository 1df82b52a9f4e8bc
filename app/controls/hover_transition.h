// Which windows hear "the cursor entered" and "the cursor left" when the
// window under the cursor changes. Portable: windows are opaque ids here.
#pragma once

#include <cstdint>
#include <functional>

namespace orvicel {

using HoverWindowId = std::uintptr_t;
inline constexpr HoverWindowId noHoverWindow = 0;

struct HoverTransition {
  HoverWindowId leave = noHoverWindow;  // tell this window the cursor left
  HoverWindowId enter = noHoverWindow;  // tell this window the cursor entered
  HoverWindowId tracked = noHoverWindow;  // the window tracked from now on
};

// `listens` says whether a window is one of ours that wants to hear about
// the cursor; no other window is ever told anything. The tracked window is
// always the one under the cursor, listener or not, so that leaving a
// listener for a foreign window is noticed.
HoverTransition hoverTransition(HoverWindowId tracked, HoverWindowId underCursor,
                                const std::function<bool(HoverWindowId)>& listens);

}  // namespace orvicel
