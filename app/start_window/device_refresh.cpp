/*
 * Keeps a device change pending until the start window is active and not busy, then reports one
 * refresh.
 */
#include "app/start_window/device_refresh.h"

namespace orvicel {

bool DeviceRefresh::deviceChanged(WindowNow window) {
  pending_ = true;
  return windowActivated(window);
}

bool DeviceRefresh::windowActivated(WindowNow window) {
  if (!pending_ || !window.active || window.busy) return false;
  pending_ = false;
  return true;
}

}  // namespace orvicel
